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
        return ioGeneralFailure;
    default:
        return static_cast<TIoResult>(error);
    }
}

DWORD ErrorFor(TSysFault fault) {
    switch (fault) {
    case TSysFault::None:
    case TSysFault::Short:
    case TSysFault::Interrupted: // no Windows call is cut short by a signal
        return ERROR_SUCCESS;
    case TSysFault::DeviceError:
        return ERROR_IO_DEVICE;
    case TSysFault::DiskFull:
        return ERROR_DISK_FULL;
    case TSysFault::WouldBlock:
        return ERROR_LOCK_VIOLATION;
    case TSysFault::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case TSysFault::TooManyFiles:
        return ERROR_TOO_MANY_OPEN_FILES;
    case TSysFault::ReadOnlyDisk:
        return ERROR_WRITE_PROTECT;
    case TSysFault::InvalidArgument:
        return ERROR_INVALID_PARAMETER;
    case TSysFault::StaleFile:
        return ERROR_FILE_INVALID;
    case TSysFault::Unlisted:
        return ERROR_FILE_CORRUPT;
    }
    return ERROR_SUCCESS;
}

} // namespace os::win32
