#include "SystemCalls.h"

namespace os::win32 {

std::atomic<int> interrupts{0};

TIoResult CodeFor(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ioDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return ioPathNotFound; // "Invalid file name", with the name
    case ERROR_SUCCESS:        // a failure that left no code
    case ioReadBeyondEnd:
    case ioDiskFull:
    case ioNotAssigned:
    case ioNotOpenForInput:
    case ioInvalidNumericInput:
    case ioFileChanged:
    case ioIsFolder:
    case ioIsDevice:
        return ioGeneralFailure;
    default:
        return static_cast<TIoResult>(error);
    }
}

} // namespace os::win32
