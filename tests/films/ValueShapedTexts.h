#pragma once

#include <string>
#include <vector>

// Texts, in UTF-8, that a spreadsheet may read as values: numbers in every
// form (signs, brackets, thousands separators, decimal points and commas,
// exponents, percentages, sums of money, fractions), times, dates in every
// order and with every separator, with the months and the days of the week
// named whole and shortened, in English and Russian and in their cases,
// ISO dates and times with their T and zones, years with "г.", ordinals,
// truth values, formulas, and such texts after apostrophes; each once. No
// text holds a carriage return, which a spreadsheet turns into a line feed
// whatever the mark.
std::vector<std::string> ValueShapedTexts();

// Ordinary film titles with digits and with the words dates are written
// with, which no spreadsheet reads as values: none needs the mark.
std::vector<std::string> OrdinaryTitles();
