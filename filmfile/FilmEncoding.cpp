#include "filmfile/FilmEncoding.h"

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
        const char16_t unit = text[at++];
        c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 &&
            text[at] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[at++] - 0xDC00u);
        return true;
    }
};

struct TUtf8Characters {
    std::string_view text;
    std::size_t at = 0;

    bool Next(char32_t& c) {
        if (at == text.size())
            return false;
        const auto lead = static_cast<std::uint8_t>(text[at++]);
        if (lead < 0x80) {
            c = lead;
            return true;
        }
        // Two bytes, the most common by far: Cyrillic, Greek, Latin letters
        // with marks.
        if (lead >= 0xC2 && lead <= 0xDF && at < text.size() &&
            (static_cast<std::uint8_t>(text[at]) & 0xC0) == 0x80) {
            c = (lead & 0x1Fu) << 6 | (static_cast<std::uint8_t>(text[at++]) & 0x3Fu);
            return true;
        }
        const std::size_t length = lead >= 0xF8   ? 0
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 0;
        if (length == 0 || at + length - 1 > text.size()) {
            c = kNoCharacter;
            return true;
        }
        c = lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<std::uint8_t>(text[at]);
            if ((next & 0xC0) != 0x80) {
                c = kNoCharacter;
                return true;
            }
            c = c << 6 | (next & 0x3Fu);
            ++at;
        }
        // An overlong form would let "/" through as C0 AF; surrogates and
        // what lies past U+10FFFF are no characters.
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = kNoCharacter;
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

// The common case first: a text of ASCII and two-byte characters, every
// one in the code page, that fits its field, at one lookup a character.
// Anything else goes the general way, from the start, which finds what is
// wrong with it. Such a text has at most twice the room's bytes.
template <std::size_t Room>
TFieldEncoding EncodeUtf8Text(std::string_view text, const TCodePageEncoder& encoder, bool replace,
                              TFilmRecord::TShortString<Room>& field) {
    if (text.size() <= 2 * Room) {
        const std::int16_t* const ascii = encoder.AsciiTable();
        const std::int16_t* const pairs = encoder.TwoByteTable();
        std::uint8_t bytes[2 * Room] = {};
        std::size_t length = 0;
        const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
        const std::uint8_t* const end = p + text.size();
        // Up to the last byte, so that a lead byte has one after it; a
        // character the code page lacks is left for the general way to find,
        // even as the text's last.
        std::int16_t found = 0;
        while (p + 1 < end) {
            if (*p < 0x80) {
                found = ascii[*p];
                ++p;
            } else {
                found = pairs[TCodePageEncoder::TwoByteKey(p[0], p[1])];
                p += 2;
            }
            if (found < 0)
                break;
            bytes[length++] = static_cast<std::uint8_t>(found);
        }
        if (p + 1 == end && *p < 0x80 && found >= 0) {
            found = ascii[*p++];
            if (found >= 0)
                bytes[length++] = static_cast<std::uint8_t>(found);
        }
        if (p == end && found >= 0 && length <= Room) {
            // The bytes after the text are zero, as in a film file made afresh.
            TFilmRecord::TShortString<Room> written;
            written.Length = static_cast<std::uint8_t>(length);
            std::memcpy(written.Chars, bytes, Room);
            field = written;
            TFieldEncoding result;
            result.characters = length;
            return result;
        }
    }
    return EncodeText(TUtf8Characters{text}, encoder, replace, field);
}

template <typename Characters>
TFieldEncoding EncodeNumber(Characters characters, TFilmRecord::TInt32LE& field) {
    TFieldEncoding result;
    char32_t c = 0;
    if (!characters.Next(c)) {
        result.fault = TFieldFault::Empty;
        return result;
    }
    const bool negative = c == U'-';
    if (negative && !characters.Next(c)) {
        result.fault = TFieldFault::NotANumber;
        return result;
    }
    // The magnitude may reach 2^31 for the most negative value; past that,
    // the digits still have to be digits to tell the two faults apart.
    const std::uint64_t most = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = 0;
    bool outOfRange = false;
    do {
        if (c < U'0' || c > U'9') {
            result.fault = TFieldFault::NotANumber;
            return result;
        }
        if (!outOfRange) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - U'0');
            outOfRange = magnitude > most;
        }
    } while (characters.Next(c));
    if (outOfRange) {
        result.fault = TFieldFault::OutOfRange;
        return result;
    }
    const auto value = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
    field.Set(static_cast<std::int32_t>(value)); // modular since C++20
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
        [&](auto& field) { return EncodeNumber(TUtf16Characters{text}, field); });
}

TFieldEncoding EncodeFilmText(std::string_view utf8, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record) {
    return ToField(
        column, record, [&](auto& field) { return EncodeUtf8Text(utf8, encoder, replace, field); },
        [&](auto& field) { return EncodeNumber(TUtf8Characters{utf8}, field); });
}
