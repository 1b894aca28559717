#include "table/TRowOrder.h"

#include <algorithm>

std::size_t TRowOrder::Stored(std::size_t row) const {
    if (row >= end_)
        return row;
    // The last run that starts at or before the row.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), row,
                                        [](std::size_t r, const Run& run) { return r < run.row; });
    const Run& run = *(after - 1);
    return run.stored + (row - run.row);
}

void TRowOrder::Add(std::vector<Run>& runs, std::size_t row, std::size_t stored) {
    // A run that carries on where the one before it would have gone anyway
    // is part of that one.
    if (!runs.empty() && runs.back().stored + (row - runs.back().row) == stored)
        return;
    runs.push_back(Run{row, stored});
}

void TRowOrder::CopyRuns(std::size_t from, std::size_t to, std::size_t shift,
                         std::vector<Run>& into) const {
    std::size_t row = from;
    while (row < to) {
        const std::size_t stored = Stored(row);
        // Where the run holding this row ends.
        const auto next =
            std::upper_bound(runs_.begin(), runs_.end(), row,
                             [](std::size_t r, const Run& run) { return r < run.row; });
        const std::size_t runEnd = next == runs_.end() ? end_ : next->row;
        Add(into, row - shift, stored);
        row = std::min(runEnd, to);
    }
}

std::size_t TRowOrder::MoveUp(std::size_t first, std::size_t last) {
    if (last >= end_) {
        // The rows up to `last` join the order, each stored where it is shown.
        if (runs_.empty())
            runs_.push_back(Run{0, 0});
        Add(runs_, end_, end_);
        end_ = last + 1;
    }
    const std::size_t freed = Stored(first);
    std::vector<Run> moved;
    moved.reserve(runs_.size() + 3);
    CopyRuns(0, first, 0, moved);
    CopyRuns(first + 1, last + 1, 1, moved);
    Add(moved, last, freed);
    CopyRuns(last + 1, end_, 0, moved);
    runs_ = std::move(moved);
    return freed;
}
