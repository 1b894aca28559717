#include "films/SpreadsheetMark.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// The words a value may hold, lower case, in English and in Russian: the
// names of the months (as a date names them, and shortened) and of the days
// of the week (whole or shortened), the halves of the day, an exponent's E,
// the T between an ISO date and its time, the year's "г" and the rouble.
// They count wherever they stand, as they did in the first release, whose
// CSVs are to import as they did: "A1" or "T2" gets a mark it may not need,
// which costs nothing.
constexpr std::u32string_view kValueWords[] = {
    // months
    U"january", U"february", U"march", U"april", U"may", U"june", U"july", U"august", U"september",
    U"october", U"november", U"december", U"jan", U"feb", U"mar", U"apr", U"jun", U"jul", U"aug",
    U"sep", U"sept", U"oct", U"nov", U"dec", U"январь", U"февраль", U"март", U"апрель", U"май",
    U"июнь", U"июль", U"август", U"сентябрь", U"октябрь", U"ноябрь", U"декабрь", U"января",
    U"февраля", U"марта", U"апреля", U"мая", U"июня", U"июля", U"августа", U"сентября", U"октября",
    U"ноября", U"декабря", U"янв", U"фев", U"февр", U"мар", U"апр", U"июн", U"июл", U"авг", U"сен",
    U"сент", U"окт", U"ноя", U"нояб", U"дек",
    // days of the week
    U"sunday", U"monday", U"tuesday", U"wednesday", U"thursday", U"friday", U"saturday", U"sun",
    U"mon", U"tue", U"wed", U"thu", U"fri", U"sat", U"воскресенье", U"понедельник", U"вторник",
    U"среда", U"четверг", U"пятница", U"суббота", U"вс", U"пн", U"вт", U"ср", U"чт", U"пт", U"сб",
    // the rest
    U"am", U"pm", U"a", U"p", U"e", U"t", U"г", U"р", U"руб"};

constexpr std::u32string_view kTruthWords[] = {U"true", U"false", U"истина", U"ложь"};

bool IsLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x410 && c <= 0x44F) ||
           c == 0x401 || c == 0x451;
}

char32_t Lower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    return c == 0x401 ? 0x451 : c;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x202F;
}

// What numbers, dates, times, percentages and sums are written with.
bool IsValuePunctuation(char32_t c) {
    constexpr std::u32string_view kPunctuation = U".,:/-+%()'$€£¥₽";
    return kPunctuation.find(c) != std::u32string_view::npos || IsSpace(c);
}

// No value is longer than this; a text that is, is none.
constexpr std::size_t kLongestValue = 64;

// The characters of well-formed UTF-8, as many as there is room for; 0 for
// a text that is not well formed, which no spreadsheet reads as a value, or
// one too long to be a value.
std::size_t Characters(std::string_view utf8, char32_t (&characters)[kLongestValue]) {
    TUtf8Decoder decoder;
    std::size_t count = 0;
    for (const char byte : utf8) {
        char32_t c = 0;
        const TUtf8Decoder::TStep step = decoder.Take(static_cast<std::uint8_t>(byte), c);
        if (step == TUtf8Decoder::TStep::Character) {
            if (count == kLongestValue)
                return 0;
            characters[count++] = c;
        } else if (step != TUtf8Decoder::TStep::More) {
            return 0;
        }
    }
    return decoder.InCharacter() ? 0 : count;
}

// Whether a value may hold the word, in lower case. Asked for each word of
// every field with a digit, most of them a title's words that are none of
// these: a sorted table halved rather than a list walked.
bool IsValueWord(std::u32string_view word) {
    static const std::vector<std::u32string_view> kWords = [] {
        std::vector<std::u32string_view> words(std::begin(kValueWords), std::end(kValueWords));
        std::sort(words.begin(), words.end());
        return words;
    }();
    return std::binary_search(kWords.begin(), kWords.end(), word);
}

template <std::size_t Count>
bool IsOneOf(std::u32string_view word, const std::u32string_view (&words)[Count]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

} // namespace

bool LooksLikeAValue(std::string_view utf8, bool digits) {
    char32_t text[kLongestValue];
    const std::size_t count = Characters(utf8, text);
    const char32_t* begin = text;
    const char32_t* end = text + count;
    while (begin != end && IsSpace(*begin))
        ++begin;
    while (end != begin && IsSpace(end[-1]))
        --end;
    if (begin == end)
        return false;
    char32_t word[kLongestValue];
    std::size_t length = 0;
    if (!digits) {
        for (const char32_t* i = begin; i != end; ++i)
            word[length++] = Lower(*i);
        return IsOneOf(std::u32string_view(word, length), kTruthWords);
    }
    for (const char32_t* i = begin; i != end;) {
        if ((*i >= U'0' && *i <= U'9') || IsValuePunctuation(*i)) {
            ++i;
        } else if (IsLetter(*i)) {
            for (length = 0; i != end && IsLetter(*i); ++i)
                word[length++] = Lower(*i);
            if (!IsValueWord(std::u32string_view(word, length)))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool MayBeginAMarkedText(std::string_view character) {
    // As NeedsMark reads a text: the apostrophes before a mark, the
    // formulas, and the spaces and letters that MayBeATruth lets through.
    for (const std::string_view start :
         {"'", "=", "+", "-", "@", "\t", "\r", " ", "t", "T", "f", "F", "И", "и", "Л", "л"})
        if (character == start)
            return true;
    return false;
}

bool NeedsMark(std::string_view utf8) {
    return NeedsMark(
        utf8, std::any_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

std::string_view WithoutMark(std::string_view field) {
    if (!field.empty() && field[0] == '\'' && NeedsMark(field.substr(1)))
        return field.substr(1);
    return field;
}
