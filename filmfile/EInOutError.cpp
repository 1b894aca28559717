#include "filmfile/EInOutError.h"

#include "os/Utf8.h"

EInOutError::EInOutError(TIoResult errorCode, const std::string& message)
    : std::runtime_error(message), errorCode_(errorCode) {}

EInOutError::EInOutError(TIoResult errorCode, std::u16string_view fileName)
    : EInOutError(errorCode, MessageFor(errorCode, fileName)) {}

std::string EInOutError::MessageFor(TIoResult errorCode, std::u16string_view fileName) {
    switch (errorCode) {
    case ioFileNotFound:
        return "File not found";
    case ioPathNotFound:
        // The name is the useful part: it is what was mistyped, or what
        // leads through a folder that is not there.
        return "Invalid file name - " + ToUtf8(fileName);
    case ioTooManyOpenFiles:
        return "Too many open files";
    case ioAccessDenied:
        return "File access denied";
    case ioReadBeyondEnd:
        return "Read beyond end of file";
    case ioDiskFull:
        return "Disk full";
    case ioInvalidNumericInput:
        return "Invalid numeric input";
    case ioFileChanged:
        return "File changed by another program";
    default:
        return "I/O error " + std::to_string(errorCode);
    }
}
