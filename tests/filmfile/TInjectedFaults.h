#pragma once

#include "filmfile/os/Os.h"

#include <map>
#include <vector>

// Counts the system calls of the file functions by kind while it lives, and
// makes the chosen ones fail: the nth call of a kind (counting from 1) does
// what its fault says instead of its work.
class TInjectedFaults {
public:
    struct TAt {
        os::TSysCall call;
        int nth;
        os::TSysFault fault;
    };

    explicit TInjectedFaults(std::vector<TAt> faults = {});
    ~TInjectedFaults();
    TInjectedFaults(const TInjectedFaults&) = delete;
    TInjectedFaults& operator=(const TInjectedFaults&) = delete;

    int Calls(os::TSysCall call) const;
    // Every chosen fault was met.
    bool AllFired() const { return fired_ == faults_.size(); }

private:
    os::TSysFault Next(os::TSysCall call);

    std::vector<TAt> faults_;
    std::map<os::TSysCall, int> calls_;
    std::size_t fired_ = 0;
};

// The TIoResult a fault shows the user as, on this platform.
int CodeOfFault(os::TSysFault fault);
