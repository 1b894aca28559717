#pragma once

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"
#include "films/TMessages.h"

#include <cstdint>
#include <string>
#include <vector>

// What no film has, as check names it in a film file and import names it
// in the films it writes: the two never disagree.

// The first film that survives was made in 1888; films are announced a few
// years ahead, never ten. The longest film ever shown ran for some 860 hours.
constexpr std::int32_t kFirstFilmYear = 1888;
constexpr std::int32_t kYearsAhead = 10;
constexpr std::int32_t kLongestRunningTime = 100000;

constexpr bool IsFilmYear(std::int32_t year, int thisYear) {
    return year >= kFirstFilmYear && year <= thisYear + kYearsAhead;
}

constexpr bool IsFilmRunningTime(std::int32_t minutes) {
    return minutes > 0 && minutes <= kLongestRunningTime;
}

// Control characters, C0 and C1: no title, genre or country holds them, and
// what a code page leaves undefined decodes to one of them.
constexpr bool IsText(char32_t c) {
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

// Every fault of the record, in words, as check names them; and, when
// `notes` is given, what is no fault but worth a word.
void FilmFaults(const TFilmRecord& record, const TAnsiCodePage& codePage, int thisYear,
                const TMessages& say, std::vector<std::string>& faults,
                std::vector<std::string>* notes = nullptr);
