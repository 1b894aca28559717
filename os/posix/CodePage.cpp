#include "os/CodePage.h"

#include <cerrno>
#include <cstddef>
#include <iconv.h>
#include <string>

namespace os {

unsigned SystemAnsiCodePage() {
    // POSIX has no ANSI code page, and the locale is not one: the program
    // reads no environment, so the caller picks the code page itself.
    return 0;
}

namespace {

// What the converter made of one byte on its own.
struct TConverted {
    bool refused; // it failed, and errno said error
    int error;
    bool took;         // it took the byte in
    std::size_t units; // the UTF-16 units it gave
    char16_t first;    // the first of them
};

// Each of the 256 bytes through the system's converter from the code page,
// from a fresh start each; `each(byte, converted)` answers whether to go on.
// False when the converter does not know the code page, or no converters
// are installed.
template <typename Each> bool ConvertEachByte(unsigned codePage, Each each) {
    const std::string name = "CP" + std::to_string(codePage);
    // Big-endian by name, so the result is put together the same way on
    // any host, and no byte-order mark is written.
    iconv_t cd = iconv_open("UTF-16BE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    for (unsigned byte = 0; byte < 256; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[8] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool refused =
            iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1);
        const TConverted converted{refused, refused ? errno : 0, inLeft == 0,
                                   (sizeof out - outLeft) / 2,
                                   static_cast<char16_t>(out[0] << 8 | out[1])};
        if (!each(byte, converted))
            break;
    }
    iconv_close(cd);
    return true;
}

} // namespace

void FillCodePageTable(unsigned codePage, char16_t (&table)[256]) {
    // glibc refuses the holes of a code page (1251's byte 0x98) with EILSEQ;
    // anything but exactly one UTF-16 unit is left to the caller, and so is
    // the whole table when the code page is unknown.
    ConvertEachByte(codePage, [&](unsigned byte, const TConverted& converted) {
        if (!converted.refused && converted.took && converted.units == 1)
            table[byte] = converted.first;
        return true;
    });
}

bool SingleByteCodePage(unsigned codePage) {
    // A multi-byte code page shows itself by a byte that starts a sequence
    // and is not a character on its own.
    bool single = true;
    const bool known = ConvertEachByte(codePage, [&](unsigned, const TConverted& converted) {
        single = !(converted.refused && converted.error == EINVAL);
        return single;
    });
    return known && single;
}

} // namespace os
