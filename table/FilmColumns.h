#pragma once

#include <array>
#include <string_view>

// The film table's columns.
enum FilmColumn { ColTitle = 0, ColGenre = 1, ColCountry = 2, ColYear = 3, ColDuration = 4 };

// The headings the film table starts with, one a column; the film tool
// heads its CSVs with them too. Loading a film file writes the genre's in
// lower case.
inline constexpr std::array<std::u16string_view, ColDuration + 1> FilmHeadings = {
    u"Название фильма", u"Жанр", u"Страна", u"Год выпуска", u"Продолжительность(мин.)"};
