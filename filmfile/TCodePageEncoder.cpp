#include "filmfile/TCodePageEncoder.h"

TCodePageEncoder::TCodePageEncoder(const TAnsiCodePage& codePage) : number_(codePage.Number()) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char16_t c = codePage.Decode(static_cast<std::uint8_t>(byte));
        std::uint16_t& page = pageOf_[c >> 8];
        if (page == 0) {
            std::array<std::int16_t, 256> empty;
            empty.fill(-1);
            pages_.push_back(empty);
            page = static_cast<std::uint16_t>(pages_.size());
        }
        std::int16_t& entry = pages_[page - 1u][c & 0xFF];
        if (entry >= 0)
            exact_ = false;
        else
            entry = static_cast<std::int16_t>(byte);
    }
}
