/*
 * Counts the system calls reported through the os fault plan and answers with a chosen fault when
 * its kind and number come up. The constructor installs the plan and the destructor puts an empty
 * one in its place, not the one that was there before. CodeOfFault gives the result code to expect
 * for a fault.
 */
#include "tests/testing/TInjectedFaults.h"

#include "os/TIoResult.h"

TInjectedFaults::TInjectedFaults(std::vector<TAt> faults) : faults_(std::move(faults)) {
    // The plan holds this object's address, so it has to be taken away before the object goes.
    os::SetFaultPlan([this](os::TSysCall call) { return Next(call); });
}

TInjectedFaults::~TInjectedFaults() {
    os::SetFaultPlan({});
}

int TInjectedFaults::Calls(os::TSysCall call) const {
    const auto found = calls_.find(call);
    return found == calls_.end() ? 0 : found->second;
}

os::TSysFault TInjectedFaults::Next(os::TSysCall call) {
    // Counted before the comparison, so numbers start at 1: with a fault chosen for nth 2, the
    // first call gets None and the second the fault.
    const int nth = ++calls_[call];
    for (const TAt& at : faults_)
        if (at.call == call && at.nth == nth) {
            // The first match ends the search, so two entries for the same call and number would
            // leave AllFired false.
            ++fired_;
            return at.fault;
        }
    return os::TSysFault::None;
}

TIoResult CodeOfFault(os::TSysFault fault) {
    switch (fault) {
    case os::TSysFault::None:
    case os::TSysFault::Interrupted:
    case os::TSysFault::Short:
        return ioOk;
    case os::TSysFault::DeviceError:
        return ioDeviceFailure;
    case os::TSysFault::DiskFull:
        return ioDiskFull;
    case os::TSysFault::WouldBlock:
        return ioLockViolation;
    case os::TSysFault::AccessDenied:
        return ioAccessDenied;
    case os::TSysFault::TooManyFiles:
        return ioTooManyOpenFiles;
    case os::TSysFault::InvalidArgument:
        return ioInvalidParameter;
#ifdef _WIN32
    case os::TSysFault::ReadOnlyDisk:
        return static_cast<TIoResult>(19); // ERROR_WRITE_PROTECT, the system's own number
    case os::TSysFault::StaleFile:
        return ioGeneralFailure; // never read as the program's own ioFileChanged
    case os::TSysFault::Unlisted:
        return static_cast<TIoResult>(1392); // ERROR_FILE_CORRUPT, the system's own number
#else
    case os::TSysFault::ReadOnlyDisk:
        return ioAccessDenied;
    case os::TSysFault::StaleFile:
        return ioNetworkFailure;
    case os::TSysFault::Unlisted:
        return ioGeneralFailure;
#endif
    }
    return ioOk;
}
