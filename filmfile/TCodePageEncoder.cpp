/*
 * Inverts the decoding table into two-level pages, then derives the ASCII and two-byte UTF-8
 * tables by asking Encode, which needs those pages complete.
 */
#include "filmfile/TCodePageEncoder.h"

TCodePageEncoder::TCodePageEncoder(const TAnsiCodePage& codePage) : number_(codePage.Number()) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char16_t c = codePage.Decode(static_cast<std::uint8_t>(byte));
        std::uint16_t& page = pageOf_[c >> 8];
        // Page numbers start at 1, as 0 means none: page 1 is entries 0 to 255.
        if (page == 0) {
            pages_.resize(pages_.size() + 256, -1);
            page = static_cast<std::uint16_t>(pages_.size() / 256);
        }
        std::int16_t& entry = pages_[(page - 1u) * 256u + (c & 0xFFu)];
        // Bytes come in ascending order, so the lowest keeps a shared character.
        if (entry < 0)
            entry = static_cast<std::int16_t>(byte);
    }
    const auto byteOf = [this](unsigned c) -> std::int16_t {
        std::uint8_t byte = 0;
        return Encode(static_cast<char16_t>(c), byte) ? byte : -1;
    };
    for (unsigned c = 0; c < 0x80; ++c)
        ascii_[c] = byteOf(c);
    twoBytes_.assign(TwoByteKeys, -1);
    // Leads 0xC0 and 0xC1 could only be overlong. 0xC3 0xA9 gives 3 << 6 | 0x29, U+00E9.
    for (unsigned lead = 0xC2; lead <= 0xDF; ++lead)
        for (unsigned next = 0x80; next <= 0xBF; ++next)
            twoBytes_[TwoByteKey(static_cast<std::uint8_t>(lead),
                                 static_cast<std::uint8_t>(next))] =
                byteOf((lead & 0x1Fu) << 6 | (next & 0x3Fu));
}
