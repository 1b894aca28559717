#pragma once

#include "table/FilmColumns.h"
#include "table/TStringGrid.h"

#include <cstdint>
#include <string>
#include <string_view>

// The most characters one film read from a file puts into the table: a
// title and a genre of 20, a country of 17 and two numbers of up to 11.
inline constexpr std::uint64_t MostFilmRowCharacters = 20 + 20 + 17 + 11 + 11;

// The table's own share, exactly: a span in each column and, at most, every
// text at its longest in UTF-16. Repeated short texts (genres, countries,
// years, running times) are stored once, so a real catalogue takes about 70
// bytes a film; the view adds about 16 bytes a row of its own.
inline constexpr std::uint64_t MostTableBytesPerFilm =
    (ColDuration + 1) * TCellColumn::BytesPerRow + MostFilmRowCharacters * sizeof(char16_t);

// What one film loaded from a file may cost the table and the view that
// shows it, at the most, in bytes: the table's share and twice the view's
// (about 16 bytes a row). A load that would need more memory than the
// process can still get is refused rather than started.
inline constexpr std::uint64_t FilmRowBytes = MostTableBytesPerFilm + 2 * 16;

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
