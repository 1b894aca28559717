/*
 * Turns one column of a film record into UTF-16 text: the switch picks the field and a helper
 * writes its characters into the caller's room. The returned view points into that room, so it
 * holds only until the room is reused or destroyed.
 */
#include "filmfile/FilmDecoding.h"

#include <cstddef>
#include <tuple>

namespace {

template <std::size_t Room>
std::u16string_view DecodeTextInto(const TFilmRecord::TShortString<Room>& field,
                                   const TAnsiCodePage& codePage, TFilmTextRoom& room) {
    // A field larger than the room fails to compile; the loop checks no bound itself.
    static_assert(Room <= std::tuple_size_v<TFilmTextRoom>);
    const std::size_t length = field.UsableLength();
    for (std::size_t i = 0; i < length; ++i)
        room[i] = codePage.Decode(field.Chars[i]);
    return std::u16string_view(room.data(), length);
}

std::u16string_view DecodeNumberInto(std::int32_t value, TFilmTextRoom& room) {
    // The magnitude in unsigned arithmetic, so that -2147483648 needs no
    // negation that would overflow.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0)
        magnitude = 0u - magnitude;
    char16_t* const end = room.data() + room.size();
    char16_t* first = end;
    // Digits come out last first, so they are written backwards from the room's end: -120 puts
    // down 0, 2, 1, then the minus. Testing after the division gives 0 its one digit.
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
    default:
        return {};
    }
}
