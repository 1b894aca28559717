/*
 * Keeps one fault plan for the process, replaced whole by SetFaultPlan; while it is empty,
 * PlannedFault answers None.
 */
#include "filmfile/os/Os.h"

#include <utility>

namespace os {

namespace {

TFaultPlan& Plan() {
    static TFaultPlan plan;
    return plan;
}

} // namespace

void SetFaultPlan(TFaultPlan plan) {
    Plan() = std::move(plan);
}

TSysFault PlannedFault(TSysCall call) {
    const TFaultPlan& plan = Plan();
    return plan ? plan(call) : TSysFault::None;
}

} // namespace os
