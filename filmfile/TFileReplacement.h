#pragma once

#include "os/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The target's name with the suffix added, for a file beside it; where that
// is longer than the system surely takes (os::NameLengthFits), the
// target's own name is cut at its end, by whole characters, until it fits,
// so that a target the system takes is never refused for a name beside it.
std::u16string NameBeside(const std::u16string& target, std::u16string_view suffix);

// A file written as a database writes one: under a temporary name beside
// the file it is to become, forced onto the disk, and only then renamed
// into place, its folder forced after it. Until Commit succeeds nothing is
// under the target's name, so a failure at any step leaves whatever was
// there as it was; the temporary file is removed again. A process killed
// part of the way leaves it behind, named after the target, for the user to
// see and delete.
class TFileReplacement {
public:
    TFileReplacement() = default;
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Opens the target's folder and makes the temporary file in it,
    // "<target>.<n>.tmp" with the first n that is free.
    TIoResult Begin(const std::u16string& target);
    // Adds the bytes at the end of what was written.
    TIoResult Write(const void* data, std::size_t size);
    // Forces, closes and renames: over an existing target only when
    // `replace` says so (ioFileExists otherwise), then forces the folder.
    // A failure before the rename removes the temporary file and leaves the
    // target as it was; one after it leaves the file in place, and Placed()
    // says so: the folder could not be forced, or, where the file was
    // linked into place, its temporary name could not be removed even when
    // asked twice, and LeftBehind() names it.
    TIoResult Commit(bool replace);
    bool Placed() const noexcept { return placed_; }
    const std::u16string& LeftBehind() const noexcept { return leftBehind_; }
    // Closes and removes the temporary file; nothing of it stays.
    void Abandon() noexcept;

private:
    std::u16string target_;
    std::u16string temporary_;
    std::u16string leftBehind_;
    os::TFile file_;
    // The target's folder, opened before the temporary file is made in it,
    // so that the rename can be forced without a failure to open it after.
    os::TFile folder_;
    bool placed_ = false;
    std::uint64_t size_ = 0;
};
