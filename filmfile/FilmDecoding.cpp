#include "filmfile/FilmDecoding.h"

#include <cstddef>

namespace {

template <std::size_t Room>
void DecodeText(const TFilmRecord::TShortString<Room>& field, const TAnsiCodePage& codePage,
                std::u16string& text) {
    const std::size_t length = field.UsableLength();
    text.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        text[i] = codePage.Decode(field.Chars[i]);
}

void DecodeNumber(std::int32_t value, std::u16string& text) {
    // The magnitude in unsigned arithmetic, so that -2147483648 needs no
    // negation that would overflow.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0)
        magnitude = 0u - magnitude;

    char16_t digits[11];
    char16_t* first = digits + sizeof digits / sizeof digits[0];
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--first = u'-';
    text.assign(first, digits + sizeof digits / sizeof digits[0]);
}

} // namespace

void DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage, TFilmTexts& texts) {
    DecodeText(record.Title, codePage, texts[0]);
    DecodeText(record.Genre, codePage, texts[1]);
    DecodeText(record.Country, codePage, texts[2]);
    DecodeNumber(record.Year.Value(), texts[3]);
    DecodeNumber(record.Duration.Value(), texts[4]);
}

TFilmTexts DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage) {
    TFilmTexts texts;
    DecodeFilmRecord(record, codePage, texts);
    return texts;
}
