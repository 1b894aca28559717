#pragma once

#include "table/FilmColumns.h"
#include "table/TStringGrid.h"

#include <string>
#include <string_view>

// Gives a new grid the film table's shape: the header row, the column widths,
// one empty film row, and whole-row selection.
void SetUpFilmTable(TStringGrid& grid);

// The header row, FilmHeadings but for the genre column's, which is given:
// the table starts with "Жанр", and loading a film file writes "жанр".
void WriteFilmHeader(TStringGrid& grid, std::u16string_view genreTitle);

// The widths the film columns start with and return to on every load.
void SetFilmColumnWidths(TStringGrid& grid);

// "Вывести в таблицу": the four texts go, unchanged, into the last shown row,
// and an empty row is shown below it.
void AddFilmRow(TStringGrid& grid, const std::u16string& genre, const std::u16string& country,
                const std::u16string& year, const std::u16string& duration);

// "Удалить запись": the rows below the current one move up, and the table
// loses its last row. The last film row is never removed.
void DeleteCurrentRow(TStringGrid& grid);

// A title picked from the list goes into the row kept for it: item i into
// row i + 1, whatever the row count.
void WriteChosenTitle(TStringGrid& grid, int itemIndex);
