#pragma once

#include "os/TIoResult.h"

#include <stdexcept>
#include <string>
#include <string_view>

// A failed film-file operation, raised by IoCheck. ErrorCode is the I/O
// result code; the message is the one that code has, in UTF-8.
class EInOutError : public std::runtime_error {
public:
    EInOutError(TIoResult errorCode, const std::string& message);
    // The failure of the given code; fileName fills in the name that the
    // message of ioPathNotFound shows.
    EInOutError(TIoResult errorCode, std::u16string_view fileName);

    TIoResult ErrorCode() const noexcept { return errorCode_; }

private:
    TIoResult errorCode_;
};
