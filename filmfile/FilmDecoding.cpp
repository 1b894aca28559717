/*
 * Turns a record's fields into UTF-16 text by two routes that give the same characters.
 * DecodeFilmRecord fills five strings that the caller keeps, while DecodeFilmText decodes one
 * column into a shared room and returns a view of it. On both, strings are cut to their usable
 * length before the code page maps them byte by byte, and numbers are built backwards from their
 * last digit.
 */
#include "filmfile/FilmDecoding.h"

#include <cstddef>
#include <tuple>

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

    // Ten digits and a sign, as -2147483648 needs.
    char16_t digits[11];
    char16_t* first = digits + sizeof digits / sizeof digits[0];
    // The body runs once even for zero, which gives "0" and not an empty text.
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--first = u'-';
    text.assign(first, digits + sizeof digits / sizeof digits[0]);
}

template <std::size_t Room>
std::u16string_view DecodeTextInto(const TFilmRecord::TShortString<Room>& field,
                                   const TAnsiCodePage& codePage, TFilmTextRoom& room) {
    // A field wider than the room stops the build here, since the loop below does not check the
    // room's end.
    static_assert(Room <= std::tuple_size_v<TFilmTextRoom>);
    const std::size_t length = field.UsableLength();
    for (std::size_t i = 0; i < length; ++i)
        room[i] = codePage.Decode(field.Chars[i]);
    return std::u16string_view(room.data(), length);
}

std::u16string_view DecodeNumberInto(std::int32_t value, TFilmTextRoom& room) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    // For -45 the cast gives 4294967251, and taking that from zero wraps round to 45.
    if (value < 0)
        magnitude = 0u - magnitude;
    // The number ends at the room's last place, so the view seldom starts at room.data(): -45
    // fills places 17 to 19 of 20.
    char16_t* const end = room.data() + room.size();
    char16_t* first = end;
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--first = u'-';
    return std::u16string_view(first, static_cast<std::size_t>(end - first));
}

} // namespace

std::u16string_view DecodeFilmText(const TFilmRecord& record, int column,
                                   const TAnsiCodePage& codePage, TFilmTextRoom& room) {
    switch (column) {
    case 0:
        return DecodeTextInto(record.Title, codePage, room);
    case 1:
        return DecodeTextInto(record.Genre, codePage, room);
    case 2:
        return DecodeTextInto(record.Country, codePage, room);
    case 3:
        return DecodeNumberInto(record.Year.Value(), room);
    case 4:
        return DecodeNumberInto(record.Duration.Value(), room);
    // Any other column gives an empty text and leaves the room as it was.
    default:
        return {};
    }
}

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
