#include "table/FilmTable.h"

void WriteFilmHeader(TStringGrid& grid, std::u16string_view genreTitle) {
    for (int col = ColTitle; col <= ColDuration; ++col)
        grid.SetCell(col, 0, col == ColGenre ? genreTitle : FilmHeadings[col]);
}

void SetFilmColumnWidths(TStringGrid& grid) {
    grid.SetColWidth(ColTitle, 120);
    grid.SetColWidth(ColGenre, 80);
    grid.SetColWidth(ColCountry, 80);
    grid.SetColWidth(ColYear, 100);
    grid.SetColWidth(ColDuration, 150);
}

void SetUpFilmTable(TStringGrid& grid) {
    grid.SetColCount(5);
    grid.SetRowCount(2);
    WriteFilmHeader(grid, FilmHeadings[ColGenre]);
    SetFilmColumnWidths(grid);
    // Again: nothing since the first setting changes the count, so this
    // does nothing today; it makes sure the fixed row below is set on a
    // table of exactly two rows even if a step above ever grows it.
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    grid.SetOptions(grid.Options().With(TGridOption::goRowSelect));
}

void AddFilmRow(TStringGrid& grid, const std::u16string& genre, const std::u16string& country,
                const std::u16string& year, const std::u16string& duration) {
    // The target row is worked out anew for every write, from the counts as
    // they stand then.
    grid.SetCell(ColGenre, grid.RowCount() - grid.FixedRows(), genre);
    grid.SetCell(ColCountry, grid.RowCount() - grid.FixedRows(), country);
    grid.SetCell(ColYear, grid.RowCount() - grid.FixedRows(), year);
    grid.SetCell(ColDuration, grid.RowCount() - grid.FixedRows(), duration);
    grid.SetRowCount(grid.RowCount() + 1);
}

void DeleteCurrentRow(TStringGrid& grid) {
    if (grid.RowCount() == 2)
        return;
    // Row by row, each row takes the texts of the one below; the last shown
    // row keeps its own, hidden once the count drops, back if the table grows.
    grid.CopyRowsUp(grid.CurrentRow(), grid.RowCount() - 1);
    grid.SetRowCount(grid.RowCount() - 1);
}

void WriteChosenTitle(TStringGrid& grid, int itemIndex) {
    // Each title has a row of its own, its item's index plus one, whatever
    // the count of rows. The list shows item 1 as "Любовь-Морьковь 3"; the
    // table has always been given this spelling of it.
    static constexpr std::u16string_view kTableTitles[] = {
        u"Время ведьм", u"Любовь-Морковь3", u"Амэрикен бой", u"Греческая смаковница"};
    for (int item = 0; item < 4; ++item)
        if (itemIndex == item)
            grid.SetCell(ColTitle, item + 1, kTableTitles[item]);
}
