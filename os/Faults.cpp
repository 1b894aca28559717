/*
 * Keeps one fault plan and one memory cap for the whole process, each replaced by its setter and
 * looked up afresh at every query.
 */
#include "os/Faults.h"

#include <utility>

namespace os {

namespace {

TFaultPlan& Plan() {
    static TFaultPlan plan;
    return plan;
}

std::uint64_t& Cap() {
    static std::uint64_t cap = 0;
    return cap;
}

} // namespace

void SetMemoryCap(std::uint64_t bytes) {
    Cap() = bytes;
}

std::uint64_t MemoryCap() {
    return Cap();
}

void SetFaultPlan(TFaultPlan plan) {
    Plan() = std::move(plan);
}

TSysFault PlannedFault(TSysCall call) {
    const TFaultPlan& plan = Plan();
    // An empty plan is not called: no fault is then planned.
    return plan ? plan(call) : TSysFault::None;
}

} // namespace os
