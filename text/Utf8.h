#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 taken one byte at a time, as text read in blocks arrives: only
// well-formed sequences make characters (no overlong form, no surrogate,
// nothing past U+10FFFF), and each wrong byte is told at once. Everything
// here that reads UTF-8, a file name, a CSV or a film's text, reads it
// through this.
class TUtf8Decoder {
public:
    enum class TStep : std::uint8_t {
        Character, // the byte ends a character, which is in c
        More,      // the byte begins a character or goes on with one
        Malformed, // the byte is no part of any character here
        Broken,    // the character begun before is cut short by this byte,
                   // which is not taken: it begins whatever comes next
    };

    TStep Take(std::uint8_t byte, char32_t& c) {
        if (pending_ == 0) {
            if (byte < 0x80) {
                c = byte;
                return TStep::Character;
            }
            if (byte >= 0xC2 && byte <= 0xDF) {
                Begin(1, byte & 0x1Fu, 0x80, 0xBF);
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                Begin(2, byte & 0x0Fu, byte == 0xE0 ? 0xA0 : 0x80, byte == 0xED ? 0x9F : 0xBF);
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                Begin(3, byte & 0x07u, byte == 0xF0 ? 0x90 : 0x80, byte == 0xF4 ? 0x8F : 0xBF);
            } else {
                return TStep::Malformed;
            }
            return TStep::More;
        }
        if (byte < low_ || byte > high_) {
            pending_ = 0;
            return TStep::Broken;
        }
        c_ = c_ << 6 | (byte & 0x3Fu);
        low_ = 0x80;
        high_ = 0xBF;
        if (--pending_ != 0)
            return TStep::More;
        c = c_;
        return TStep::Character;
    }

    // A character is begun and not yet ended: at the end of the text, it is
    // cut short.
    bool InCharacter() const { return pending_ != 0; }
    void Reset() { pending_ = 0; }

private:
    void Begin(int pending, char32_t c, std::uint8_t low, std::uint8_t high) {
        pending_ = pending;
        c_ = c;
        low_ = low;
        high_ = high;
    }

    int pending_ = 0;
    char32_t c_ = 0;
    // The range of the next byte: narrower after a lead byte whose
    // characters would otherwise include overlong forms, surrogates or
    // values past U+10FFFF.
    std::uint8_t low_ = 0x80;
    std::uint8_t high_ = 0xBF;
};

// A character's UTF-8 bytes: 1 to 4 of them into `out`, which has room for
// four; how many.
std::size_t Utf8Of(char32_t c, char* out);

// A character past U+FFFF is two UTF-16 units, a high surrogate and a low
// one; either alone is no character.
constexpr bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr char32_t FromSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The program's texts are UTF-16; exception texts and POSIX file names are
// bytes. An unpaired surrogate has no UTF-8 form: it is written as U+FFFD,
// and the answer says the text was not well formed, so that a file name
// holding one is refused instead of naming some other file.
bool ToUtf8(std::u16string_view text, std::string& utf8);
std::string ToUtf8(std::u16string_view text);

// The way back. A byte that is no part of a well-formed UTF-8 sequence
// becomes the unpaired surrogate U+DC00 + byte (U+DC80 to U+DCFF, as
// Python's surrogateescape has it), and the answer says the bytes were not
// well formed: such a text turned back by ToUtf8 is refused, so a
// command-line name of bytes that are not UTF-8 names no file at all rather
// than another one.
bool FromUtf8(std::string_view utf8, std::u16string& text);
std::u16string FromUtf8(std::string_view utf8);
