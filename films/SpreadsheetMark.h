#pragma once

#include <cstddef>
#include <string_view>

// A spreadsheet program that opens a CSV does not take every cell as the
// text it is. A cell starting with "=", "+", "-" or "@" (and, in some, a
// tab or a carriage return) is a formula, which it runs, so a film's title
// could start a program on the user's machine. A cell it can read as a
// value becomes that value and is saved back as the value is shown: "007"
// as 7, "9/11" as a date, "1E6" as 1.00E+06, "TRUE" as a truth value,
// "Июнь 1941" as a date wherever the months are Russian. Such texts are
// written with an apostrophe in front, which every spreadsheet keeps as
// part of the text, so that the text comes back as it was, and import takes
// that one apostrophe off again. A text already starting with apostrophes
// before one of those gets one more, so that the way back is always exact.
//
// What is read as a value depends on the spreadsheet and its language, so
// the mark goes on every text shaped as a value in the languages of the
// program's users: one that holds a digit and, but for spaces around it,
// nothing other than digits, the signs and punctuation that numbers, dates,
// times, percentages and sums of money are written with, and the words they
// are written with: the names of the months and of the days of the week,
// whole or shortened, in English and Russian, AM and PM, an exponent's E,
// the T of an ISO date and time, the year's "г" and the rouble's "р" or
// "руб"; and a truth value
// (TRUE, FALSE, ИСТИНА, ЛОЖЬ) in any case. LibreOffice's own reading, in
// Russian and in English, is what keeps this so (tests/films).

// Whether the text, after any apostrophes it starts with, is one that a
// spreadsheet would run or change: then a CSV field holds it with one more
// apostrophe in front. `digits` says whether the text holds an ASCII
// digit, for a caller that knows already.
bool NeedsMark(std::string_view utf8);
inline bool NeedsMark(std::string_view utf8, bool digits);

// A CSV field's text as it was before it was marked; a text with no mark,
// such as a formula or a number that another program wrote, is taken as it
// is.
std::string_view WithoutMark(std::string_view field);

// ---- What lets nearly every text through at a glance, in the caller ----

// Whether the text, after any spaces, is shaped as a value: a digit and
// nothing but what values are written with, or a truth value.
bool LooksLikeAValue(std::string_view utf8, bool digits);

// Whether a text that holds no digit and begins with this character (its
// UTF-8 bytes) may need the mark: an apostrophe, a formula's first
// character, a space or the first letter of a truth value. Asked once for
// each character of a code page, it lets a caller pass over every other
// text by its first byte.
bool MayBeginAMarkedText(std::string_view character);

// Whether the text may be a truth value, by its length and its first
// bytes: T, F, И or Л in either case.
inline bool MayBeATruth(std::string_view utf8) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = 0;
    while (first != utf8.size() && blank(utf8[first]))
        ++first;
    if (utf8.size() - first < 4)
        return false;
    const char c = utf8[first];
    if (c != 't' && c != 'T' && c != 'f' && c != 'F') {
        const char next = utf8[first + 1];
        if (c != '\xD0' || (next != '\x98' && next != '\xB8' && next != '\x9B' && next != '\xBB'))
            return false;
    }
    // TRUE, FALSE, ЛОЖЬ, ИСТИНА: 4, 5, 8 or 12 bytes.
    std::size_t last = utf8.size();
    while (blank(utf8[last - 1]))
        --last;
    const std::size_t size = last - first;
    return size == 4 || size == 5 || size == 8 || size == 12;
}

inline bool NeedsMark(std::string_view utf8, bool digits) {
    std::size_t at = 0;
    while (at < utf8.size() && utf8[at] == '\'')
        ++at;
    if (at == utf8.size())
        return false;
    switch (utf8[at]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true; // a formula
    default:
        break;
    }
    // A truth value has no digit; any other text without one is no value.
    const std::string_view rest = utf8.substr(at);
    if (!digits)
        return MayBeATruth(rest) && LooksLikeAValue(rest, false);
    return LooksLikeAValue(rest, true);
}
