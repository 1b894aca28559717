#pragma once

#include <cstddef>
#include <vector>

// Which stored row each row of a column shows. "Удалить запись" moves every
// row below the current one up; done on the stored rows, that is a pass over
// every column's spans, 400 MB at ten million films, which doubles the time
// the command takes in the window. Kept here instead as runs of consecutive
// stored rows, moving rows up changes a few runs and shifts the runs in
// between by one row. A column whose rows never moved has no run at all,
// and every row is stored where it is shown.
class TRowOrder {
public:
    std::size_t Stored(std::size_t row) const;
    // How many rows from this one on are stored one after the other, from
    // Stored(row) on; at least 1, and as many as there may be past the runs.
    std::size_t Consecutive(std::size_t row) const;

    // Rows first to last - 1 show what rows first + 1 to last showed, and row
    // `last` shows the stored row that row `first` showed; the caller gives
    // that stored row row `last`'s old texts. Returns it. first < last.
    std::size_t MoveUp(std::size_t first, std::size_t last);

private:
    friend class TStoreProbe; // tests count the runs the order is made of

    struct Run {
        std::size_t row;    // the run's first row; it lasts until the next run's
        std::size_t stored; // the stored row it shows; the rows after it show the next ones
    };

    // Whether `next` carries on where `run` would have gone anyway.
    static bool Continues(const Run& run, const Run& next);
    // Makes a run start at the row, if the row is in the order; the run's
    // index, or the count of runs when the row is past them.
    std::size_t Split(std::size_t row);
    void MergeWithNext(std::size_t at);

    std::vector<Run> runs_;
    // The rows from end_ on are stored where they are shown.
    std::size_t end_ = 0;
};
