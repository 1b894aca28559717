#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr std::size_t FilmRecordSize = 68;

// One film as it lies in a film file: 68 bytes, no padding, integers
// little-endian. The fields are kept as bytes and the integers are assembled
// from them explicitly, so a record reads the same on any host. The bytes
// after a string's characters belong to no value, but they are part of the
// record and travel with it unchanged when it is read and written again.
struct TFilmRecord {
    // A length byte and room for Room single-byte characters.
    template <std::size_t Room> struct TShortString {
        std::uint8_t Length = 0;
        std::uint8_t Chars[Room] = {};

        static constexpr std::size_t Capacity = Room;

        // A length byte beyond the room would point into the next field or
        // past the record; such text ends where the field does.
        constexpr std::size_t UsableLength() const { return std::min<std::size_t>(Length, Room); }
    };

    // A signed 32-bit integer stored little-endian.
    struct TInt32LE {
        std::uint8_t Bytes[4] = {};

        constexpr std::int32_t Value() const {
            const std::uint32_t u = static_cast<std::uint32_t>(Bytes[0]) |
                                    static_cast<std::uint32_t>(Bytes[1]) << 8 |
                                    static_cast<std::uint32_t>(Bytes[2]) << 16 |
                                    static_cast<std::uint32_t>(Bytes[3]) << 24;
            return static_cast<std::int32_t>(u); // modular since C++20
        }
        constexpr void Set(std::int32_t value) {
            const auto u = static_cast<std::uint32_t>(value);
            for (int i = 0; i < 4; ++i)
                Bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
        }
    };

    TShortString<20> Title;
    TShortString<20> Genre;
    TShortString<17> Country;
    TInt32LE Year;
    TInt32LE Duration;

    // The whole record as the file holds it. The struct is made of bytes
    // only, so its object representation is exactly those 68 bytes.
    std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(this); }
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
};

// Bytes() relies on std::uint8_t being a character type (it may alias any
// object) and on the layout below holding on every compiler we build with.
static_assert(std::is_same_v<std::uint8_t, unsigned char>);
static_assert(std::is_trivially_copyable_v<TFilmRecord>);
static_assert(std::is_standard_layout_v<TFilmRecord>);
static_assert(alignof(TFilmRecord) == 1);
static_assert(sizeof(TFilmRecord) == FilmRecordSize);
static_assert(offsetof(TFilmRecord, Title) == 0 && sizeof(TFilmRecord::Title) == 21);
static_assert(offsetof(TFilmRecord, Genre) == 21 && sizeof(TFilmRecord::Genre) == 21);
static_assert(offsetof(TFilmRecord, Country) == 42 && sizeof(TFilmRecord::Country) == 18);
static_assert(offsetof(TFilmRecord, Year) == 60 && sizeof(TFilmRecord::Year) == 4);
static_assert(offsetof(TFilmRecord, Duration) == 64 && sizeof(TFilmRecord::Duration) == 4);
