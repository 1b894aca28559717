#include "filmfile/FilmEncoding.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

template <std::size_t Room>
TFieldEncoding EncodeText(std::u16string_view text, const TCodePageEncoder& encoder, bool replace,
                          TFilmRecord::TShortString<Room>& field) {
    TFieldEncoding result;
    std::uint8_t question = '?';
    encoder.Encode(u'?', question);
    std::uint8_t bytes[Room];
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = text[i];
        std::size_t units = 1;
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            units = 2;
        }
        std::uint8_t byte = 0;
        // A character beyond the 16 bits is in no single-byte code page.
        if (units != 1 || !encoder.Encode(text[i], byte)) {
            if (result.fault == TFieldFault::None) {
                result.fault = TFieldFault::NotInCodePage;
                result.missing = c;
            }
            byte = question;
        }
        if (length < Room)
            bytes[length++] = byte;
        ++result.characters;
        i += units;
    }
    if (result.characters > Room) {
        result.tooLong = true;
        if (result.fault == TFieldFault::None)
            result.fault = TFieldFault::TooLong;
    }
    if (result.fault != TFieldFault::None) {
        if (!replace)
            return result;
        result.changed = true;
    }
    // The bytes after the text belong to no value; zero is what a film file
    // made afresh holds there.
    field = {};
    field.Length = static_cast<std::uint8_t>(length);
    std::memcpy(field.Chars, bytes, length);
    return result;
}

TFieldEncoding EncodeNumber(std::u16string_view text, TFilmRecord::TInt32LE& field) {
    TFieldEncoding result;
    result.characters = text.size();
    if (text.empty()) {
        result.fault = TFieldFault::Empty;
        return result;
    }
    const bool negative = text.front() == u'-';
    const std::u16string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) {
        result.fault = TFieldFault::NotANumber;
        return result;
    }
    // The magnitude may reach 2^31 for the most negative value; past that,
    // the digits still have to be digits to tell the two faults apart.
    const std::uint64_t most = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = 0;
    bool outOfRange = false;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            result.fault = TFieldFault::NotANumber;
            return result;
        }
        if (!outOfRange) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - u'0');
            outOfRange = magnitude > most;
        }
    }
    if (outOfRange) {
        result.fault = TFieldFault::OutOfRange;
        return result;
    }
    const auto value = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
    field.Set(static_cast<std::int32_t>(value)); // modular since C++20
    return result;
}

} // namespace

TFieldEncoding EncodeFilmText(std::u16string_view text, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record) {
    switch (column) {
    case 0:
        return EncodeText(text, encoder, replace, record.Title);
    case 1:
        return EncodeText(text, encoder, replace, record.Genre);
    case 2:
        return EncodeText(text, encoder, replace, record.Country);
    case 3:
        return EncodeNumber(text, record.Year);
    case 4:
        return EncodeNumber(text, record.Duration);
    default:
        return {};
    }
}
