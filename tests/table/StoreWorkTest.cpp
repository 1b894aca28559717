#include "filecommands/FileCommands.h"
#include "filecommands/TFilmSession.h"
#include "table/FilmTable.h"
#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include "tests/table/TStoreProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the table holds: every shown cell's characters and a span for it.
double BytesHeld(const TStringGrid& grid) {
    double bytes = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            bytes += static_cast<double>(grid.Cell(col, row).size() * sizeof(char16_t) +
                                         TCellColumn::BytesPerRow);
    return bytes;
}

std::vector<TFilmRecord> ManyFilms(int count) {
    static const char* const kGenres[] = {"Drama", "Comedy", "Western", "Noir", "Horror"};
    static const char* const kCountries[] = {"France", "Italy", "USA", "UK", "Japan", "Spain"};
    std::vector<TFilmRecord> films;
    for (int i = 0; i < count; ++i)
        films.push_back(Film("Film number " + std::to_string(i), kGenres[i % 5], kCountries[i % 6],
                             1900 + i % 125, 60 + i % 150));
    return films;
}

struct TWork {
    double load;     // bytes the store wrote for the load, per byte the table then held
    double commands; // the same for the table commands after it
};

// "Открыть файл" of a file of so many films into the film table, then
// "Удалить запись" at rows all over it, each followed by "Вывести в таблицу".
TWork WorkPerByteHeld(int films) {
    TTempFolder folder;
    const auto file = folder.Path() / "many.dat";
    WriteBytes(file, BytesOf(ManyFilms(films)));
    TFilmSession state;
    TStringGrid grid;
    SetUpFilmTable(grid);
    const std::size_t before = TStoreProbe::BytesWritten(grid);

    OpenAndLoadFilmFile(state, grid, file.u16string());
    const std::size_t loaded = TStoreProbe::BytesWritten(grid);
    const double heldAfterLoad = BytesHeld(grid);
    for (int k = 0; k < 50; ++k) {
        grid.SetCurrentRow(1 + (k * 7919) % (grid.RowCount() - 2));
        DeleteCurrentRow(grid);
        AddFilmRow(grid, u"Комедия", u"Россия", u"2011", u"95");
    }
    const std::size_t done = TStoreProbe::BytesWritten(grid);
    return {static_cast<double>(loaded - before) / heldAfterLoad,
            static_cast<double>(done - loaded) / BytesHeld(grid)};
}

// A store that copies what it holds as it grows, say by compacting itself
// whenever a chunk is full, turns a load of twenty thousand films from
// hundredths of a second into most of a minute, and a delete that copies the
// rows below it is a pass over ten million rows. The store writes each text
// once and moves a span per column for a delete, so what it writes per byte
// it holds stays the same for four times the films.
TEST(StoreWork, StaysInProportionToWhatTheTableHolds) {
    const TWork small = WorkPerByteHeld(10'000);
    const TWork large = WorkPerByteHeld(40'000);
    EXPECT_LE(small.load, 1.0);
    EXPECT_LE(large.load, 1.0);
    EXPECT_LE(large.load, small.load * 1.05);
    EXPECT_LE(small.commands, 1.0);
    EXPECT_LE(large.commands, 1.0);
    EXPECT_LE(large.commands, small.commands * 1.05);
    RecordProperty("load_small", std::to_string(small.load));
    RecordProperty("load_large", std::to_string(large.load));
    RecordProperty("commands_small", std::to_string(small.commands));
    RecordProperty("commands_large", std::to_string(large.commands));
}

} // namespace
