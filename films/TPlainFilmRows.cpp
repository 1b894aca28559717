#include "films/TPlainFilmRows.h"

#include "filmfile/FilmEncoding.h"
#include "films/FilmFaults.h"

#include <cstring>

TPlainFilmRows::TPlainFilmRows(const TCodePageEncoder& encoder, char separator, int thisYear)
    : pairs_(encoder.TwoByteTable(), encoder.TwoByteTable() + TCodePageEncoder::TwoByteKeys),
      separator_(static_cast<std::uint8_t>(separator)), thisYear_(thisYear) {
    for (std::size_t c = 0; c < 128; ++c)
        plain_[c] = quoted_[c] = IsText(static_cast<char32_t>(c)) ? encoder.AsciiTable()[c] : -1;
    for (const char end : {separator, '"', '\r', '\n'}) {
        plain_[static_cast<std::uint8_t>(end)] = kEnds;
        numberEnds_[static_cast<std::uint8_t>(end)] = true;
    }
    for (const char end : {'"', '\r', '\n'})
        quoted_[static_cast<std::uint8_t>(end)] = kEnds;
    // U+0080 to U+009F: C2 80 to C2 9F.
    for (unsigned next = 0x80; next < 0xA0; ++next)
        pairs_[TCodePageEncoder::TwoByteKey(0xC2, static_cast<std::uint8_t>(next))] = -1;
}

// The text and the byte after it, or nullptr when it is no text of this
// kind, and then the field holds part of it, which the record made of the
// row again the long way replaces. The byte after a lead byte, or after a
// closing quote, is there to look at, as the bytes end with a line end.
template <std::size_t Room>
const std::uint8_t* TPlainFilmRows::Text(const std::uint8_t* p,
                                         TFilmRecord::TShortString<Room>& field) const {
    const bool quoted = *p == '"';
    if (quoted)
        ++p;
    if (*p == '\'')
        return nullptr;
    // The bytes after the text are zero, as in a film file made afresh.
    field = {};
    std::size_t length = 0;
    // Held here: the bytes written might otherwise be taken to change them.
    const std::int16_t* const ascii = quoted ? quoted_ : plain_;
    const std::int16_t* const pairs = pairs_.data();
    for (;;) {
        std::int16_t byte = 0;
        if (*p < 0x80) {
            byte = ascii[*p];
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
    if (!quoted)
        return p;
    // A quote doubled, or a line break, is the reader's to read.
    if (*p != '"' || p[1] == '"')
        return nullptr;
    return p + 1;
}

const std::uint8_t* TPlainFilmRows::Number(const std::uint8_t* p, std::int32_t& value) const {
    const bool* const ends = numberEnds_;
    if (ReadFilmNumber(
            p, [ends](const std::uint8_t* at) { return ends[*at]; }, value) != TFieldFault::None)
        return nullptr;
    return p;
}

TPlainFilmRows::TRead TPlainFilmRows::Read(std::string_view bytes, std::uint8_t* records,
                                           std::size_t most) const {
    const auto* const first = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint8_t* const end = first + bytes.size();
    const std::uint8_t* p = first;
    TRead read;
    TFilmRecord record;
    std::int32_t year = 0;
    std::int32_t duration = 0;
    while (read.rows < most && p != end && *p != '\r' && *p != '\n') {
        const std::uint8_t* q = Text(p, record.Title);
        if (q == nullptr || *q != separator_ || (q = Text(q + 1, record.Genre)) == nullptr ||
            *q != separator_ || (q = Text(q + 1, record.Country)) == nullptr || *q != separator_ ||
            (q = Number(q + 1, year)) == nullptr || *q != separator_ ||
            (q = Number(q + 1, duration)) == nullptr || q == end || (*q != '\r' && *q != '\n') ||
            !IsFilmYear(year, thisYear_) || !IsFilmRunningTime(duration)) {
            read.leftToReader = true;
            break;
        }
        record.Year.Set(year);
        record.Duration.Set(duration);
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
