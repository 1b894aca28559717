#pragma once

#include <cstddef>
#include <vector>

// Which stored row each grid row shows. "Удалить запись" moves every row
// below the current one up; done on the stored rows, that is a pass over
// every column's spans, 400 MB at ten million films, which takes longer than
// a user waits. Kept here instead as runs of consecutive stored rows, moving
// rows up changes a few runs and nothing else. A grid whose rows never moved
// has no run at all, and every row is stored where it is shown.
class TRowOrder {
public:
    std::size_t Stored(std::size_t row) const;

    // Rows first to last - 1 show what rows first + 1 to last showed, and row
    // `last` shows the stored row that row `first` showed; the caller gives
    // that stored row row `last`'s old texts. Returns it. first < last.
    std::size_t MoveUp(std::size_t first, std::size_t last);

    // How many runs the order is made of; for tests.
    std::size_t Runs() const { return runs_.size(); }

private:
    struct Run {
        std::size_t row;    // the run's first row; it lasts until the next run's
        std::size_t stored; // the stored row it shows; the rows after it show the next ones
    };

    // Appends the rows [from, to) of this order, shown `shift` rows higher.
    void CopyRuns(std::size_t from, std::size_t to, std::size_t shift,
                  std::vector<Run>& into) const;
    static void Add(std::vector<Run>& runs, std::size_t row, std::size_t stored);

    std::vector<Run> runs_;
    // The rows from end_ on are stored where they are shown.
    std::size_t end_ = 0;
};
