/*
 * Converts between UTF-16 and UTF-8, carrying on past malformed input and reporting it in the
 * returned flag. Towards UTF-8, surrogate pairs are joined and Utf8Of packs each character into
 * bytes; towards UTF-16, TUtf8Decoder judges one byte at a time and the loop turns its steps into
 * units. The overloads returning a string drop the flag.
 */
#include "text/Utf8.h"

#include <cstdint>

std::size_t Utf8Of(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    // Six bits go in each trailing byte, the rest in the lead: U+20AC gives E2 82 AC.
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

namespace {

void Append(char32_t c, std::string& out) {
    char bytes[4];
    out.append(bytes, Utf8Of(c, bytes));
}

} // namespace

bool ToUtf8(std::u16string_view text, std::string& utf8) {
    utf8.clear();
    utf8.reserve(text.size());
    bool wellFormed = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate at the very end fails the bounds test and falls to the unpaired branch.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            Append(FromSurrogates(c, text[i + 1]), utf8);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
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

bool FromUtf8(std::string_view utf8, std::u16string& text) {
    text.clear();
    // Enough for any input, since no sequence yields more units than it has bytes.
    text.reserve(utf8.size());
    bool wellFormed = true;
    TUtf8Decoder decoder;
    // Where the character being decoded began: each byte of one that is cut
    // short is escaped on its own.
    std::size_t begun = 0;
    const auto escape = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            text += static_cast<char16_t>(0xDC00 + static_cast<std::uint8_t>(utf8[i]));
        wellFormed = false;
    };
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        switch (decoder.Take(static_cast<std::uint8_t>(utf8[at]), c)) {
        case TUtf8Decoder::TStep::Character:
            if (c < 0x10000) {
                text += static_cast<char16_t>(c);
            } else {
                // U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00.
                text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            begun = ++at;
            break;
        case TUtf8Decoder::TStep::More:
            ++at;
            break;
        case TUtf8Decoder::TStep::Malformed:
            escape(at, at + 1);
            begun = ++at;
            break;
        // The byte at `at` stays untaken and is read again as a possible start; the decoder is
        // idle by then, so it cannot answer Broken twice running. E2 82 41 gives DCE2, DC82, then
        // "A".
        case TUtf8Decoder::TStep::Broken:
            escape(begun, at);
            begun = at;
            break;
        }
    }
    if (decoder.InCharacter())
        escape(begun, utf8.size());
    return wellFormed;
}

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string text;
    FromUtf8(utf8, text);
    return text;
}
