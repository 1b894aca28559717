#pragma once

#include "filmfile/TCodePageEncoder.h"
#include "filmfile/TFilmRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The rows of a film CSV as nearly all of them are: five fields, the three
// texts plain or quoted (with no quote or line break inside), of ASCII and
// two-byte UTF-8 characters that the code page holds and that fit their
// fields, and two plain numbers, the row ended by CR, LF or CRLF. Such a row
// becomes its record in one pass over its bytes, one lookup a character:
// finding where a field ends, checking the UTF-8 and finding the code page's
// byte are the same step. A row of any other kind, and any row with
// something wrong in it, is left where it starts, for the CSV reader and the
// field-by-field encoding, which give it the very same record or say what is
// wrong with it. So is a text starting with an apostrophe, which may carry
// the mark before a text a spreadsheet would change, and a film that check
// would name (a control character in a text, a year or a running time that
// no film has), which import names as it writes it.
class TPlainFilmRows {
public:
    TPlainFilmRows(const TCodePageEncoder& encoder, char separator, int thisYear);

    struct TRead {
        std::size_t bytes = 0; // the whole rows read
        std::size_t rows = 0;
        bool endedByCr = false;    // the last of them ended by a CR alone
        bool leftToReader = false; // the row after them is the reader's
    };

    // Reads rows from the start of `bytes`, which must be followed by a
    // byte that ends a line but is no part of them (TCsvReader::RowsAhead),
    // into `records`, at most `most` of them; stops at the end of the
    // bytes, before an empty line, or before the first row it leaves to the
    // reader, a row going on past the bytes among them.
    TRead Read(std::string_view bytes, std::uint8_t* records, std::size_t most) const;

private:
    template <std::size_t Room>
    const std::uint8_t* Text(const std::uint8_t* p, TFilmRecord::TShortString<Room>& field) const;
    const std::uint8_t* Number(const std::uint8_t* p, std::int32_t& value) const;

    // An ASCII character's byte in the code page, -1 for none (or for a
    // control character), kEnds for the bytes that end the field: in a
    // plain field the separator, the quote and the line ends, in a quoted
    // one the quote and the line ends.
    static constexpr std::int16_t kEnds = -2;
    std::int16_t plain_[128] = {};
    std::int16_t quoted_[128] = {};
    bool numberEnds_[256] = {}; // the bytes that end a plain field
    // The encoder's table of two-byte characters without the C1 controls.
    std::vector<std::int16_t> pairs_;
    std::uint8_t separator_;
    int thisYear_;
};
