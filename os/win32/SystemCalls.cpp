/*
 * Holds the interrupt count that Transfer polls and the mapping that turns a failed call's error
 * number into a result code.
 */
#include "SystemCalls.h"

namespace os::win32 {

// A count, not a flag: NoteInterrupt handles the first interrupt and passes on the second.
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
    // Case labels must differ, so a code sharing a number with one above won't compile.
    case static_cast<DWORD>(ioReadBeyondEnd):
    case static_cast<DWORD>(ioDiskFull):
    case static_cast<DWORD>(ioNotAssigned):
    case static_cast<DWORD>(ioNotOpenForInput):
    case static_cast<DWORD>(ioInvalidNumericInput):
    case static_cast<DWORD>(ioFileChanged):
    case static_cast<DWORD>(ioIsFolder):
    case static_cast<DWORD>(ioIsDevice):
        return ioGeneralFailure;
    default:
        // ERROR_ACCESS_DENIED, 5, leaves here as ioAccessDenied.
        return static_cast<TIoResult>(error);
    }
}

} // namespace os::win32
