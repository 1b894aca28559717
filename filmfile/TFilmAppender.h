#pragma once

#include "os/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Films added at the end of an existing film file, all of them or none. The
// file is opened as the window opens it (a read-only file, a folder, a
// device or a pipe is refused), the records go after what it holds, and
// they count once they are on the disk, as the window's own write does.
// Until Commit succeeds, and after any failure, the file is cut back to the
// size it had, so that a reader never keeps half of what was meant.
class TFilmAppender {
public:
    TFilmAppender() = default;
    ~TFilmAppender();
    TFilmAppender(const TFilmAppender&) = delete;
    TFilmAppender& operator=(const TFilmAppender&) = delete;

    TIoResult Open(const std::u16string& name);
    // The size the file had when opened; the records go after it.
    std::uint64_t OriginalSize() const noexcept { return original_; }

    // The file is shared and never locked: before its first write, the
    // handle checks that the file still has a name and the size it had, as
    // the window does, and answers ioFileChanged if not.
    TIoResult Append(const void* data, std::size_t size);
    // Forces what was added onto the disk and closes the file. A failed
    // sync cuts the file back; once the sync succeeded, the films are added.
    TIoResult Commit();
    // Cuts the file back to its size when opened, and closes it.
    void Abandon() noexcept;

private:
    void CutBack() noexcept;

    os::TFile file_;
    std::uint64_t original_ = 0;
    std::uint64_t added_ = 0;
    bool checked_ = false;
};
