#pragma once

#include <cstddef>
#include <string_view>

// A spreadsheet program that opens a CSV takes a cell starting with "=",
// "+", "-" or "@" (and, in some, a tab or a carriage return) for a formula
// and runs it, so a film's title could start a program on the user's
// machine. Such a text is written with an apostrophe in front, which makes
// the spreadsheet show it as text, and the apostrophe is taken off again on
// the way back. A text already starting with apostrophes before one of
// those characters gets one more, so that the way back is always exact.

// Whether the text, after any apostrophes it starts with, starts with a
// character a spreadsheet takes for the start of a formula: then a CSV
// field holds it with one more apostrophe in front.
constexpr bool NeedsFormulaMark(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == '\'')
        ++at;
    if (at == text.size())
        return false;
    switch (text[at]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// A CSV field's text as it was before it was marked; a text with no mark,
// such as a formula that another program wrote, is taken as it is.
constexpr std::string_view WithoutFormulaMark(std::string_view field) {
    if (!field.empty() && field[0] == '\'' && NeedsFormulaMark(field.substr(1)))
        return field.substr(1);
    return field;
}
