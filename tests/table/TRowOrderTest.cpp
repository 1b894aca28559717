#include "table/TRowOrder.h"

#include "tests/table/TStoreProbe.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

// The order against a plain list of stored rows, through long runs of rows
// moved up anywhere, far past the rows moved so far included.
TEST(RowOrder, MovesRowsUpAsAPlainListDoes) {
    std::mt19937 random(13);
    TRowOrder order;
    std::vector<std::size_t> plain(200);
    std::iota(plain.begin(), plain.end(), 0);
    for (int step = 0; step < 3000; ++step) {
        const std::size_t first = random() % 150;
        const std::size_t last = first + 1 + random() % (step % 50 == 0 ? 49 : 8);
        const std::size_t freed = order.MoveUp(first, last);
        EXPECT_EQ(freed, plain[first]);
        for (std::size_t row = first; row < last; ++row)
            plain[row] = plain[row + 1];
        plain[last] = freed;
        if (step % 37 == 0) {
            for (std::size_t row = 0; row < plain.size(); ++row)
                ASSERT_EQ(order.Stored(row), plain[row]) << "step " << step << " row " << row;
        }
    }
    for (std::size_t row = 0; row < plain.size() + 50; ++row)
        EXPECT_EQ(order.Stored(row), row < plain.size() ? plain[row] : row) << "row " << row;
}

TEST(RowOrder, RowsNeverMovedAreStoredWhereTheyAreShown) {
    TRowOrder order;
    EXPECT_EQ(order.Stored(0), 0u);
    EXPECT_EQ(order.Stored(10'000'000), 10'000'000u);
    EXPECT_EQ(TStoreProbe::Runs(order), 0u);
}

// Deleting the first of ten million rows is a change of a few runs, not a
// pass over the rows.
TEST(RowOrder, MovingManyRowsUpMakesFewRuns) {
    TRowOrder order;
    EXPECT_EQ(order.MoveUp(1, 10'000'000), 1u);
    EXPECT_LE(TStoreProbe::Runs(order), 3u);
    EXPECT_EQ(order.Stored(0), 0u);
    EXPECT_EQ(order.Stored(1), 2u);
    EXPECT_EQ(order.Stored(9'999'999), 10'000'000u);
    EXPECT_EQ(order.Stored(10'000'000), 1u);
    EXPECT_EQ(order.Stored(10'000'001), 10'000'001u);
}

// Runs that carry on from one another are one run: rows moved back where
// they were leave the order as small as it was, and a block of rows turned
// round one step at a time never holds more than a few runs.
TEST(RowOrder, RowsMovedBackWhereTheyWereAreOneRunAgain) {
    TRowOrder swapped;
    swapped.MoveUp(5, 6);
    swapped.MoveUp(5, 6);
    EXPECT_EQ(TStoreProbe::Runs(swapped), 1u);
    EXPECT_EQ(swapped.Stored(5), 5u);

    TRowOrder turned;
    for (int step = 1; step < 10; ++step) {
        turned.MoveUp(1, 10);
        EXPECT_LE(TStoreProbe::Runs(turned), 3u) << "step " << step;
    }
    turned.MoveUp(1, 10);
    EXPECT_EQ(TStoreProbe::Runs(turned), 1u);
    for (std::size_t row = 0; row < 12; ++row)
        EXPECT_EQ(turned.Stored(row), row);
}

} // namespace
