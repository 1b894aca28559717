#pragma once

#include "filmfile/TFileReplacement.h"
#include "os/Files.h"

#include <string>
#include <string_view>

// Where the tool's text goes: a standard stream, a file being written, or,
// in a test, a string. Write answers an I/O result code.
class TOutput {
public:
    virtual ~TOutput() = default;
    virtual TIoResult Write(std::string_view utf8) = 0;
    // The stream written to, for a standard stream: what it is must not be
    // the tool's own input.
    virtual os::FileHandle Handle() const { return os::NoFile; }
};

// A standard stream: a console on Windows is given UTF-16 (os::WriteText).
class TStreamOutput : public TOutput {
public:
    explicit TStreamOutput(os::FileHandle handle) : handle_(handle) {}
    TIoResult Write(std::string_view utf8) override { return os::WriteText(handle_, utf8); }
    os::FileHandle Handle() const override { return handle_; }

private:
    os::FileHandle handle_;
};

// A file written beside its target and put in place whole.
class TReplacementOutput : public TOutput {
public:
    explicit TReplacementOutput(TFileReplacement& file) : file_(file) {}
    TIoResult Write(std::string_view bytes) override {
        return file_.Write(bytes.data(), bytes.size());
    }

private:
    TFileReplacement& file_;
};
