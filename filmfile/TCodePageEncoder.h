#pragma once

#include "filmfile/TAnsiCodePage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The way back from a code page's characters to its bytes: for every
// character that the code page decodes some byte to, that byte. It is made
// from the decoding table itself, so encoding a text that was decoded gives
// back the very bytes it came from, holes of the code page included.
class TCodePageEncoder {
public:
    explicit TCodePageEncoder(const TAnsiCodePage& codePage);

    unsigned Number() const { return number_; }

    // The byte for c, when c is a character of the code page. Two bytes
    // decoding to one character (no code page we know of does that) would
    // give the lower byte.
    bool Encode(char16_t c, std::uint8_t& byte) const {
        const std::uint16_t page = pageOf_[c >> 8];
        if (page == 0)
            return false;
        const std::int16_t found = pages_[(page - 1u) * 256u + (c & 0xFFu)];
        if (found < 0)
            return false;
        byte = static_cast<std::uint8_t>(found);
        return true;
    }

    // The bytes for the characters of UTF-8 text of one or two bytes, nearly
    // every character of a film in any single-byte code page, at one lookup
    // each: ASCII by its byte, a two-byte sequence by its two bytes as they
    // lie, lead byte low (TwoByteKey). Every pair of bytes has its entry, -1
    // for any that is no two-byte sequence of a character of the code page,
    // an overlong form, a lone lead or continuation byte among them.
    static constexpr std::size_t TwoByteKeys = 1 << 16;
    static constexpr unsigned TwoByteKey(std::uint8_t lead, std::uint8_t next) {
        return static_cast<unsigned>(lead) | static_cast<unsigned>(next) << 8;
    }
    const std::int16_t* AsciiTable() const { return ascii_; }
    const std::int16_t* TwoByteTable() const { return twoBytes_.data(); }

private:
    unsigned number_;
    // Two levels, by the character's high and low byte: a single-byte code
    // page's characters lie in a few blocks of 256, so a few pages hold
    // them. pageOf_ is 0 where no character of the code page is; a page has
    // 256 entries, -1 for no byte.
    std::uint16_t pageOf_[256] = {};
    std::vector<std::int16_t> pages_;
    std::int16_t ascii_[128] = {};
    std::vector<std::int16_t> twoBytes_;
};
