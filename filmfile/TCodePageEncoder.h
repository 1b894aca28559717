#pragma once

#include "filmfile/TAnsiCodePage.h"

#include <array>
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
    // give the lower byte, and Exact() would be false.
    bool Encode(char16_t c, std::uint8_t& byte) const {
        const std::uint16_t page = pageOf_[c >> 8];
        if (page == 0)
            return false;
        const std::int16_t found = pages_[page - 1u][c & 0xFF];
        if (found < 0)
            return false;
        byte = static_cast<std::uint8_t>(found);
        return true;
    }

    // Every byte decodes to a character of its own, so every byte comes back.
    bool Exact() const { return exact_; }

private:
    unsigned number_;
    bool exact_ = true;
    // Two levels, by the character's high and low byte: a single-byte code
    // page's characters lie in a few blocks of 256, so a few pages hold them.
    std::uint16_t pageOf_[256] = {}; // 0: no character of the code page there
    std::vector<std::array<std::int16_t, 256>> pages_;
};
