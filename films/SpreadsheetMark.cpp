#include "films/SpreadsheetMark.h"

#include "filmfile/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

// The words a value may hold, lower case: the months in English and in
// Russian (as a date names them, and shortened), the halves of the day, an
// exponent, the rouble.
constexpr std::u32string_view kValueWords[] = {
    U"january", U"february",  U"march",    U"april",    U"may",      U"june",    U"july",
    U"august",  U"september", U"october",  U"november", U"december", U"jan",     U"feb",
    U"mar",     U"apr",       U"jun",      U"jul",      U"aug",      U"sep",     U"sept",
    U"oct",     U"nov",       U"dec",      U"январь",   U"февраль",  U"март",    U"апрель",
    U"май",     U"июнь",      U"июль",     U"август",   U"сентябрь", U"октябрь", U"ноябрь",
    U"декабрь", U"января",    U"февраля",  U"марта",    U"апреля",   U"мая",     U"июня",
    U"июля",    U"августа",   U"сентября", U"октября",  U"ноября",   U"декабря", U"янв",
    U"фев",     U"февр",      U"мар",      U"апр",      U"июн",      U"июл",     U"авг",
    U"сен",     U"сент",      U"окт",      U"ноя",      U"нояб",     U"дек",     U"am",
    U"pm",      U"a",         U"p",        U"e",        U"р",        U"руб"};

constexpr std::u32string_view kTruthWords[] = {U"true", U"false", U"истина", U"ложь"};

constexpr bool IsFormulaStart(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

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

// The characters of well-formed UTF-8; false for a text that is not, which
// no spreadsheet reads as a value either.
bool Characters(std::string_view utf8, std::u32string& characters) {
    TUtf8Decoder decoder;
    characters.clear();
    for (const char byte : utf8) {
        char32_t c = 0;
        const TUtf8Decoder::TStep step = decoder.Take(static_cast<std::uint8_t>(byte), c);
        if (step == TUtf8Decoder::TStep::Character)
            characters += c;
        else if (step != TUtf8Decoder::TStep::More)
            return false;
    }
    return !decoder.InCharacter();
}

bool IsOneOf(const std::u32string& word, const std::u32string_view* first,
             const std::u32string_view* last) {
    return std::find(first, last, std::u32string_view(word)) != last;
}

bool LooksLikeAValue(std::string_view utf8, bool digits) {
    // A truth value has no digit and a few letters; any other text without
    // a digit is no value.
    if (!digits && (utf8.size() < 4 || utf8.size() > 16))
        return false;
    std::u32string text;
    if (!Characters(utf8, text))
        return false;
    const auto begin = std::find_if_not(text.begin(), text.end(), IsSpace);
    const auto end =
        std::find_if_not(text.rbegin(), std::u32string::reverse_iterator(begin), IsSpace).base();
    std::u32string word;
    if (!digits) {
        for (auto i = begin; i != end; ++i)
            word += Lower(*i);
        return IsOneOf(word, std::begin(kTruthWords), std::end(kTruthWords));
    }
    for (auto i = begin; i != end;) {
        if (*i >= U'0' && *i <= U'9') {
            ++i;
        } else if (IsValuePunctuation(*i)) {
            ++i;
        } else if (IsLetter(*i)) {
            word.clear();
            for (; i != end && IsLetter(*i); ++i)
                word += Lower(*i);
            if (!IsOneOf(word, std::begin(kValueWords), std::end(kValueWords)))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool NeedsMark(std::string_view utf8, bool digits) {
    std::size_t at = 0;
    while (at < utf8.size() && utf8[at] == '\'')
        ++at;
    if (at == utf8.size())
        return false;
    if (IsFormulaStart(utf8[at]))
        return true;
    return LooksLikeAValue(utf8.substr(at), digits);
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
