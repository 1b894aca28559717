#pragma once

#include "filmfile/TCodePageEncoder.h"
#include "filmfile/TFilmRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// What keeps a text from becoming its field of a record.
enum class TFieldFault {
    None,
    Empty,         // a number's text is empty
    NotANumber,    // a number's text is not an optional "-" and decimal digits
    OutOfRange,    // a number outside the signed 32-bit range
    NotInCodePage, // a character that the code page has no byte for
    TooLong,       // more characters than the field has room for
};

struct TFieldEncoding {
    // The first fault; a text with a character the code page lacks says so
    // before it says it is too long.
    TFieldFault fault = TFieldFault::None;
    bool tooLong = false;
    char32_t missing = 0;       // the first character the code page lacks
    std::size_t characters = 0; // a surrogate pair is one character
    // Replacing was allowed and changed the text to fit: each character the
    // code page lacks became "?", and a text too long was cut at the end of
    // its field.
    bool changed = false;

    bool Written() const { return fault == TFieldFault::None || changed; }
};

// A year or a running time as a CSV or a person writes it: an optional "-"
// and decimal digits, with any spaces or tabs around them (a spreadsheet
// leaves them), within the signed 32 bits. Code units of any width, UTF-8
// bytes or UTF-16: one reader for every number that becomes a record's,
// from a range of units, or up to the first unit at which `atEnd` is true,
// where it leaves `p`: a caller who finds the end by the units themselves
// reads them once. Such an end must be a unit that is no digit.
template <bool Ranged, typename Unit, typename AtEnd>
TFieldFault ReadFilmNumberUpTo(const Unit*& p, AtEnd atEnd, std::int32_t& value) {
    if constexpr (!Ranged) {
        // Nearly every number: digits right up to its end, as few as fit
        // the 32 bits at once, in one pass over them.
        std::uint64_t quick = 0;
        const Unit* q = p;
        for (std::uint64_t digit = 0; (digit = static_cast<std::uint64_t>(*q) - '0') <= 9; ++q)
            quick = quick * 10 + digit;
        if (q != p && q - p <= 10 && quick <= 0x7FFFFFFF && atEnd(q)) {
            p = q;
            value = static_cast<std::int32_t>(quick);
            return TFieldFault::None;
        }
    }
    const auto blank = [](Unit unit) { return unit == Unit(' ') || unit == Unit('\t'); };
    while (!atEnd(p) && blank(*p))
        ++p;
    if (atEnd(p))
        return TFieldFault::Empty;
    const bool negative = *p == Unit('-');
    if (negative)
        ++p;
    // The magnitude may reach 2^31 for the most negative value; past that
    // it grows no more, but the digits still have to be digits to tell the
    // two faults apart.
    const std::uint64_t most = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = 0;
    const Unit* const digits = p;
    for (; !Ranged || !atEnd(p); ++p) {
        const auto digit = static_cast<std::uint64_t>(*p) - std::uint64_t{'0'};
        if (digit > 9)
            break;
        if (magnitude <= most)
            magnitude = magnitude * 10 + digit;
    }
    const bool none = p == digits;
    while (!atEnd(p) && blank(*p))
        ++p;
    if (none || !atEnd(p))
        return TFieldFault::NotANumber;
    if (magnitude > most)
        return TFieldFault::OutOfRange;
    // Modular since C++20.
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude));
    return TFieldFault::None;
}

template <typename Unit, typename AtEnd>
TFieldFault ReadFilmNumber(const Unit*& p, AtEnd atEnd, std::int32_t& value) {
    return ReadFilmNumberUpTo<false>(p, atEnd, value);
}

template <typename Unit>
TFieldFault ReadFilmNumber(const Unit* first, const Unit* last, std::int32_t& value) {
    return ReadFilmNumberUpTo<true>(
        first, [last](const Unit* at) { return at == last; }, value);
}

// The reverse of DecodeFilmText: the text of column 0 to 4 (title, genre,
// country, year, running time) into its field of the record, so that
// decoding the record gives the text back. A string field gets the length
// byte, the characters, and zero bytes after them; a number its four bytes,
// read by ReadFilmNumber. When the text does not fit, the
// record is left as it was, unless `replace` allows the lossy way for a
// string (a number is never guessed).
TFieldEncoding EncodeFilmText(std::u16string_view text, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record);

// The same from UTF-8, as a CSV holds it, without a UTF-16 copy on the way.
// A byte that is no part of a well-formed sequence is a character that no
// code page has.
TFieldEncoding EncodeFilmText(std::string_view utf8, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record);
