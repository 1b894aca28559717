#pragma once

#include "os/TIoResult.h"

#include <cstdint>
#include <utility>

namespace os {

// A POSIX descriptor or a Windows HANDLE, as the file functions take it. It
// names an open file and owns nothing: the standard streams are handles the
// process was given, and a TFile lends its own.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NoFile = -1;

// A file or folder this program opened, closed when the TFile goes. A close
// whose failure the user is to hear of is asked for by Close; the rest are
// quiet, since a file let go of on the way out of a failure, or once what it
// holds is safe, has nothing more to tell. One owner, so one close: a TFile
// moves and is never copied.
class TFile {
public:
    TFile() noexcept = default;
    explicit TFile(FileHandle handle) noexcept : handle_(handle) {}
    TFile(TFile&& other) noexcept : handle_(std::exchange(other.handle_, NoFile)) {}
    TFile& operator=(TFile&& other) noexcept {
        if (this != &other) {
            Drop();
            handle_ = std::exchange(other.handle_, NoFile);
        }
        return *this;
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile() { Drop(); }

    bool IsOpen() const noexcept { return handle_ != NoFile; }
    FileHandle Handle() const noexcept { return handle_; }

    // Closes the file; it is closed whatever the answer, and a TFile that
    // holds none answers ioOk.
    TIoResult Close() noexcept;
    // Closes it quietly.
    void Drop() noexcept {
        if (IsOpen())
            static_cast<void>(Close());
    }

private:
    FileHandle handle_ = NoFile;
};

} // namespace os
