#pragma once

#include "os/Faults.h"
#include "os/TIoResult.h"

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

// Every call of one kind failing in turn, the first, then the second, and
// so on, until a run of the work makes no more calls of the kind than the
// one that was to fail:
//
//   for (TEachCallFailing each(call, fault); each.Next();) {
//       ... set up
//       each.Run([&] { ... the work });
//       ... check, knowing each.Fired()
//   }
class TEachCallFailing {
public:
    TEachCallFailing(os::TSysCall call, os::TSysFault fault) : call_(call), fault_(fault) {}

    bool Next() {
        if (nth_ != 0 && !fired_)
            return false;
        ++nth_;
        fired_ = false;
        return true;
    }
    // The work, with the nth call of the kind failing; the checks after it
    // go with no fault.
    template <typename Work> void Run(Work&& work) {
        TInjectedFaults faults({{call_, nth_, fault_}});
        work();
        fired_ = faults.AllFired();
    }
    int Nth() const { return nth_; }
    bool Fired() const { return fired_; }

private:
    os::TSysCall call_;
    os::TSysFault fault_;
    int nth_ = 0;
    bool fired_ = false;
};

// The TIoResult a fault shows the user as, on this platform.
TIoResult CodeOfFault(os::TSysFault fault);
