#include "table/TRowOrder.h"

#include <algorithm>
#include <limits>

namespace {

template <typename TRuns> auto RunHolding(TRuns& runs, std::size_t row) {
    // The last run that starts at or before the row.
    return std::upper_bound(runs.begin(), runs.end(), row,
                            [](std::size_t r, const auto& run) { return r < run.row; }) -
           1;
}

} // namespace

std::size_t TRowOrder::Stored(std::size_t row) const {
    if (row >= end_)
        return row;
    const Run& run = *RunHolding(runs_, row);
    return run.stored + (row - run.row);
}

std::size_t TRowOrder::Consecutive(std::size_t row) const {
    if (row >= end_)
        return std::numeric_limits<std::size_t>::max() - row;
    const auto holding = RunHolding(runs_, row);
    const std::size_t next = holding + 1 == runs_.end() ? end_ : (holding + 1)->row;
    return next - row;
}

bool TRowOrder::Continues(const Run& run, const Run& next) {
    return run.stored + (next.row - run.row) == next.stored;
}

std::size_t TRowOrder::Split(std::size_t row) {
    if (row >= end_)
        return runs_.size();
    const auto holding = RunHolding(runs_, row);
    if (holding->row == row)
        return static_cast<std::size_t>(holding - runs_.begin());
    const auto at = holding + 1 - runs_.begin();
    runs_.insert(runs_.begin() + at, Run{row, holding->stored + (row - holding->row)});
    return static_cast<std::size_t>(at);
}

void TRowOrder::MergeWithNext(std::size_t at) {
    if (at + 1 < runs_.size() && Continues(runs_[at], runs_[at + 1]))
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::size_t TRowOrder::MoveUp(std::size_t first, std::size_t last) {
    if (last >= end_) {
        // The rows up to `last` join the order, each stored where it is shown.
        const Run joining{end_, end_};
        if (runs_.empty() || !Continues(runs_.back(), joining))
            runs_.push_back(joining);
        end_ = last + 1;
    }
    const std::size_t freed = Stored(first);
    // Runs that start at first, at first + 1 and after last: row `first` is
    // a run of its own, taken out and put back at `last`, and the runs
    // between move up one row.
    const std::size_t taken = Split(first);
    Split(first + 1);
    const std::size_t after = Split(last + 1);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(taken));
    for (std::size_t at = taken; at + 1 < after; ++at)
        --runs_[at].row;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(after - 1), Run{last, freed});
    // The seams that moving made, from the last back, so that merging one
    // leaves the places of the others as they are.
    MergeWithNext(after - 1);
    MergeWithNext(after - 2);
    if (taken > 0)
        MergeWithNext(taken - 1);
    return freed;
}
