/*
 * Converts between UTF-16 and UTF-8 one code point at a time. Malformed input stops neither
 * direction: a substitute goes into the output and the false answer reports it, which the
 * overloads returning a string drop. ToUtf8 joins surrogate pairs and hands code points to Append;
 * FromUtf8 has Sequence decode and check, then splits values past U+FFFF into pairs.
 */
#include "os/Utf8.h"

#include <cstdint>

namespace {

// Does not check c: the caller must pass no surrogate and nothing past U+10FFFF. U+20AC, for one,
// becomes E2 82 AC.
void Append(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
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
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            Append(0x10000 + ((static_cast<std::uint32_t>(c) - 0xD800) << 10) +
                       (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00),
                   utf8);
            // The low half is used up too; read again, it would count as unpaired.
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

std::string ToUtf8(std::u16string_view text) {
    std::string utf8;
    ToUtf8(text, utf8);
    return utf8;
}

namespace {

// The length of the well-formed sequence that starts at utf8[at], and its
// code point; 0 when none starts there. Overlong forms, surrogates and
// values past U+10FFFF are not well formed.
std::size_t Sequence(std::string_view utf8, std::size_t at, std::uint32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(utf8[at + i]); };
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text is
    // refused.
    const auto continuation = [&](std::size_t i) {
        return at + i < utf8.size() && (byte(i) & 0xC0) == 0x80;
    };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t length = 0;
    // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    std::uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(i))
            return 0;
        c = c << 6 | (byte(i) & 0x3Fu);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool FromUtf8(std::string_view utf8, std::u16string& text) {
    text.clear();
    text.reserve(utf8.size());
    bool wellFormed = true;
    for (std::size_t at = 0; at < utf8.size();) {
        std::uint32_t c = 0;
        const std::size_t length = Sequence(utf8, at, c);
        if (length == 0) {
            // Only bytes from 0x80 up get here, since Sequence takes every lower one.
            text += static_cast<char16_t>(0xDC00 + static_cast<std::uint8_t>(utf8[at]));
            wellFormed = false;
            // Skips one byte only, so a good character after a broken lead survives: E2 41 gives
            // DCE2, then 41.
            ++at;
            continue;
        }
        if (c < 0x10000) {
            text += static_cast<char16_t>(c);
        } else {
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        at += length;
    }
    return wellFormed;
}

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string text;
    FromUtf8(utf8, text);
    return text;
}
