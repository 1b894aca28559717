#include "filmfile/FilmEncoding.h"

#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace {

// One character after another, a pair of surrogates (UTF-16) or a sequence
// of bytes (UTF-8) being one. A unit that is no part of a well-formed form
// is a character of its own that no code page has.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

struct TUtf16Characters {
    std::u16string_view text;
    std::size_t at = 0;

    bool Next(char32_t& c) {
        if (at == text.size())
            return false;
        c = text[at++];
        if (IsHighSurrogate(c) && at < text.size() && IsLowSurrogate(text[at]))
            c = FromSurrogates(c, text[at++]);
        return true;
    }
};

struct TUtf8Characters {
    std::string_view text;
    std::size_t at = 0;

    bool Next(char32_t& c) {
        TUtf8Decoder decoder;
        while (at < text.size()) {
            switch (decoder.Take(static_cast<std::uint8_t>(text[at]), c)) {
            case TUtf8Decoder::TStep::Character:
                ++at;
                return true;
            case TUtf8Decoder::TStep::More:
                ++at;
                break;
            case TUtf8Decoder::TStep::Malformed:
                ++at;
                c = kNoCharacter;
                return true;
            case TUtf8Decoder::TStep::Broken:
                c = kNoCharacter;
                return true;
            }
        }
        if (!decoder.InCharacter())
            return false;
        c = kNoCharacter; // cut short by the end of the text
        return true;
    }
};

template <typename Characters, std::size_t Room>
TFieldEncoding EncodeText(Characters characters, const TCodePageEncoder& encoder, bool replace,
                          TFilmRecord::TShortString<Room>& field) {
    TFieldEncoding result;
    std::uint8_t question = '?';
    encoder.Encode(u'?', question);
    std::uint8_t bytes[Room];
    std::size_t length = 0;
    char32_t c = 0;
    while (characters.Next(c)) {
        std::uint8_t byte = 0;
        // A character beyond the 16 bits is in no single-byte code page.
        if (c > 0xFFFF || !encoder.Encode(static_cast<char16_t>(c), byte)) {
            if (result.fault == TFieldFault::None) {
                result.fault = TFieldFault::NotInCodePage;
                result.missing = c == kNoCharacter ? U'\xFFFD' : c;
            }
            byte = question;
        }
        if (length < Room)
            bytes[length++] = byte;
        ++result.characters;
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

template <typename Unit>
TFieldEncoding EncodeNumber(std::basic_string_view<Unit> text, TFilmRecord::TInt32LE& field) {
    TFieldEncoding result;
    std::int32_t value = 0;
    result.fault = ReadFilmNumber(text.data(), text.data() + text.size(), value);
    if (result.fault == TFieldFault::None)
        field.Set(value);
    return result;
}

// The field of column 0 to 4 (title, genre, country, year, running time),
// to `text` or to `number` as its kind is.
template <typename Text, typename Number>
TFieldEncoding ToField(int column, TFilmRecord& record, Text&& text, Number&& number) {
    switch (column) {
    case 0:
        return text(record.Title);
    case 1:
        return text(record.Genre);
    case 2:
        return text(record.Country);
    case 3:
        return number(record.Year);
    case 4:
        return number(record.Duration);
    default:
        return {};
    }
}

} // namespace

TFieldEncoding EncodeFilmText(std::u16string_view text, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record) {
    return ToField(
        column, record,
        [&](auto& field) { return EncodeText(TUtf16Characters{text}, encoder, replace, field); },
        [&](auto& field) { return EncodeNumber(text, field); });
}

TFieldEncoding EncodeFilmText(std::string_view utf8, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record) {
    return ToField(
        column, record,
        [&](auto& field) { return EncodeText(TUtf8Characters{utf8}, encoder, replace, field); },
        [&](auto& field) { return EncodeNumber(utf8, field); });
}
