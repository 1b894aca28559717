#pragma once

#include "filmfile/TAnsiCodePage.h"

#include <cstddef>
#include <cstdint>

// Every byte's character as the code page decodes it, in UTF-8, made once,
// so that text goes from the code page to UTF-8 at one lookup a byte: a
// film's texts on their way into a CSV, and a CSV written in the code page
// on its way in.
class TCodePageUtf8 {
public:
    explicit TCodePageUtf8(const TAnsiCodePage& codePage);

    // Room for four bytes, of which Size(byte) are the character's.
    const char* Bytes(std::uint8_t byte) const { return bytes_[byte]; }
    std::size_t Size(std::uint8_t byte) const { return size_[byte]; }

private:
    char bytes_[256][4] = {};
    std::uint8_t size_[256] = {};
};
