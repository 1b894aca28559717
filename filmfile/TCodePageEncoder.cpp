#include "filmfile/TCodePageEncoder.h"

TCodePageEncoder::TCodePageEncoder(const TAnsiCodePage& codePage) : number_(codePage.Number()) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char16_t c = codePage.Decode(static_cast<std::uint8_t>(byte));
        std::uint16_t& page = pageOf_[c >> 8];
        if (page == 0) {
            pages_.resize(pages_.size() + 256, -1);
            page = static_cast<std::uint16_t>(pages_.size() / 256);
        }
        std::int16_t& entry = pages_[(page - 1u) * 256u + (c & 0xFFu)];
        if (entry >= 0)
            exact_ = false;
        else
            entry = static_cast<std::int16_t>(byte);
    }
}
