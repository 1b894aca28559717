/*
 * Fills both tables in one pass; a 16-bit character needs at most three of the four bytes.
 */
#include "filmfile/TCodePageUtf8.h"

#include "text/Utf8.h"

TCodePageUtf8::TCodePageUtf8(const TAnsiCodePage& codePage) {
    for (unsigned byte = 0; byte < 256; ++byte)
        size_[byte] = static_cast<std::uint8_t>(
            Utf8Of(codePage.Decode(static_cast<std::uint8_t>(byte)), bytes_[byte]));
}
