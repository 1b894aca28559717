#include "table/FilmTable.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kFilms = 1'000'000;

TStringGrid MillionFilmTable() {
    TStringGrid grid;
    SetUpFilmTable(grid);
    grid.SetCell(ColTitle, 1, u"Время ведьм");
    // The last text is the final digit of the index, so film 12 gets "2" and the values repeat
    // every ten rows.
    for (int i = 0; i < kFilms; ++i)
        AddFilmRow(grid, u"Комедия", u"Россия", u"2011",
                   std::u16string(1, char16_t(u'0' + i % 10)));
    return grid;
}

// "Удалить запись" on the first of a million films: every row below moves up.
void DeleteFirstOfAMillionRows(benchmark::State& state) {
    for (auto _ : state) {
        // Each deletion needs a fresh full table, and building it must not count towards the time.
        state.PauseTiming();
        TStringGrid grid = MillionFilmTable();
        state.ResumeTiming();
        DeleteCurrentRow(grid);
        benchmark::DoNotOptimize(grid.Cell(ColDuration, 1));
    }
    state.SetItemsProcessed(state.iterations() * kFilms);
}
// A fixed count bounds the untimed rebuilding, which the library would not weigh if it chose the
// count from the timed part.
BENCHMARK(DeleteFirstOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Удалить запись" at rows all over a million films, ten thousand times:
// every delete splits the columns' row orders, so each one after the first
// meets more runs than the one before.
void DeleteTenThousandRowsOfAMillion(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TStringGrid grid = MillionFilmTable();
        state.ResumeTiming();
        for (int k = 0; k < 10'000; ++k) {
            grid.SetCurrentRow(1 + (k * 7919) % (grid.RowCount() - 2));
            DeleteCurrentRow(grid);
        }
        benchmark::DoNotOptimize(grid.Cell(ColDuration, 1));
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(DeleteTenThousandRowsOfAMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Вывести в таблицу" pressed a million times.
void AddAMillionRows(benchmark::State& state) {
    for (auto _ : state) {
        TStringGrid grid = MillionFilmTable();
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * kFilms);
}
BENCHMARK(AddAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
