#pragma once

#include "filmfile/TCodePageEncoder.h"
#include "filmfile/TFilmRecord.h"

#include <cstddef>
#include <string_view>

// What keeps a text from becoming its field of a record.
enum class TFieldFault {
    None,
    Empty,         // a number's text is empty
    NotANumber,    // a number's text is not an optional "-" and decimal digits
    OutOfRange,    // a number outside the signed 32-bit range
    NotInCodePage, // a character that the code page has no byte for
    TooLong,       // more characters than the field has room for
};

struct TFieldEncoding {
    // The first fault; a text with a character the code page lacks says so
    // before it says it is too long.
    TFieldFault fault = TFieldFault::None;
    bool tooLong = false;
    char32_t missing = 0;       // the first character the code page lacks
    std::size_t characters = 0; // a surrogate pair is one character
    // Replacing was allowed and changed the text to fit: each character the
    // code page lacks became "?", and a text too long was cut at the end of
    // its field.
    bool changed = false;

    bool Written() const { return fault == TFieldFault::None || changed; }
};

// The reverse of DecodeFilmText: the text of column 0 to 4 (title, genre,
// country, year, running time) into its field of the record, so that
// decoding the record gives the text back. A string field gets the length
// byte, the characters, and zero bytes after them; a number its four bytes,
// from an optional "-" and decimal digits. When the text does not fit, the
// record is left as it was, unless `replace` allows the lossy way for a
// string (a number is never guessed).
TFieldEncoding EncodeFilmText(std::u16string_view text, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record);

// The same from UTF-8, as a CSV holds it, without a UTF-16 copy on the way.
// A byte that is no part of a well-formed sequence is a character that no
// code page has.
TFieldEncoding EncodeFilmText(std::string_view utf8, int column, const TCodePageEncoder& encoder,
                              bool replace, TFilmRecord& record);
