/*
 * Turns UTF-16 into UTF-8 in one pass: surrogate pairs are joined into one code point, and each
 * code point is written as one to four bytes.
 */
#include "filmfile/Utf8.h"

#include <cstdint>

namespace {

void Append(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

bool ToUtf8(std::u16string_view text, std::string& utf8) {
    utf8.clear();
    utf8.reserve(text.size());
    bool wellFormed = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            Append(0x10000 + ((static_cast<std::uint32_t>(c) - 0xD800) << 10) +
                       (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00),
                   utf8);
            // The low half is used up; met again, it would count as unpaired.
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            Append(0xFFFD, utf8);
            wellFormed = false;
        } else {
            Append(c, utf8);
        }
    }
    return wellFormed;
}

// Drops the answer, so an unpaired surrogate shows only as U+FFFD in the result.
std::string ToUtf8(std::u16string_view text) {
    std::string utf8;
    ToUtf8(text, utf8);
    return utf8;
}
