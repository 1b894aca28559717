#include "films/TPlainFilmRows.h"

#include <cstring>

TPlainFilmRows::TPlainFilmRows(const TCodePageEncoder& encoder, char separator)
    : pairs_(encoder.TwoByteTable()), separator_(static_cast<std::uint8_t>(separator)) {
    for (std::size_t c = 0; c < 128; ++c)
        ascii_[c] = encoder.AsciiTable()[c];
    for (const char end : {separator, '"', '\r', '\n'})
        ascii_[static_cast<std::uint8_t>(end)] = kEnds;
}

// The text up to the byte that ends it, or nullptr when it is no text of
// this kind, and then the field holds part of it, which the record made of
// the row again the long way replaces. The byte after a lead byte is there
// to look at, as the bytes end with a line end.
template <std::size_t Room>
const std::uint8_t* TPlainFilmRows::Text(const std::uint8_t* p,
                                         TFilmRecord::TShortString<Room>& field) const {
    if (*p == '\'')
        return nullptr;
    // The bytes after the text are zero, as in a film file made afresh.
    field = {};
    std::size_t length = 0;
    // Held here: the bytes written might otherwise be taken to change it.
    const std::int16_t* const pairs = pairs_;
    for (;;) {
        std::int16_t byte = 0;
        if (*p < 0x80) {
            byte = ascii_[*p];
            if (byte < 0) {
                if (byte == kEnds)
                    break;
                return nullptr;
            }
            ++p;
        } else {
            byte = pairs[TCodePageEncoder::TwoByteKey(p[0], p[1])];
            if (byte < 0)
                return nullptr;
            p += 2;
        }
        if (length == Room)
            return nullptr;
        field.Chars[length++] = static_cast<std::uint8_t>(byte);
    }
    field.Length = static_cast<std::uint8_t>(length);
    return p;
}

const std::uint8_t* TPlainFilmRows::Number(const std::uint8_t* p, TFilmRecord::TInt32LE& field) {
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const std::uint8_t* const digits = p;
    std::uint64_t magnitude = 0;
    for (unsigned digit = 0; (digit = *p - unsigned{'0'}) <= 9; ++p)
        magnitude = magnitude * 10 + digit;
    // Ten digits cannot wrap the 64 bits; more are left to the reader.
    if (p == digits || p - digits > 10)
        return nullptr;
    if (magnitude > (negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1))
        return nullptr;
    const auto value = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
    field.Set(static_cast<std::int32_t>(value)); // modular since C++20
    return p;
}

TPlainFilmRows::TRead TPlainFilmRows::Read(std::string_view bytes, std::uint8_t* records,
                                           std::size_t most) const {
    const auto* const first = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint8_t* const end = first + bytes.size();
    const std::uint8_t* p = first;
    TRead read;
    TFilmRecord record;
    while (read.rows < most && p != end && *p != '\r' && *p != '\n') {
        const std::uint8_t* q = Text(p, record.Title);
        if (q == nullptr || *q != separator_ || (q = Text(q + 1, record.Genre)) == nullptr ||
            *q != separator_ || (q = Text(q + 1, record.Country)) == nullptr || *q != separator_ ||
            (q = Number(q + 1, record.Year)) == nullptr || *q != separator_ ||
            (q = Number(q + 1, record.Duration)) == nullptr || q == end ||
            (*q != '\r' && *q != '\n')) {
            read.leftToReader = true;
            break;
        }
        bool cr = false;
        if (*q++ == '\r') {
            if (q != end && *q == '\n')
                ++q;
            else
                cr = true;
        }
        std::memcpy(records + read.rows * FilmRecordSize, record.Bytes(), FilmRecordSize);
        ++read.rows;
        p = q;
        read.bytes = static_cast<std::size_t>(p - first);
        read.endedByCr = cr;
    }
    return read;
}
