#include "filmfile/os/Os.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <iconv.h>

namespace os {

// ---- Code page ----

unsigned SystemAnsiCodePage() {
    // POSIX has no ANSI code page, and the locale is not one: the program
    // reads no environment, so the caller picks the code page itself.
    return 0;
}

void FillCodePageTable(unsigned codePage, char16_t (&table)[256]) {
    const std::string name = "CP" + std::to_string(codePage);
    // Big-endian by name, so the result is put together the same way on
    // any host, and no byte-order mark is written.
    iconv_t cd = iconv_open("UTF-16BE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return; // unknown code page or no converters installed: table stays

    for (unsigned byte = 0; byte < 256; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[4] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh start per byte
        const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // glibc refuses the holes of a code page (1251's byte 0x98) with
        // EILSEQ; anything but exactly one UTF-16 unit is left to the caller.
        if (done == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != sizeof out - 2)
            continue;
        table[byte] = static_cast<char16_t>(out[0] << 8 | out[1]);
    }
    iconv_close(cd);
}

} // namespace os
