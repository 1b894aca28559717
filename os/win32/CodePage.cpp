#include "os/CodePage.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // the C++ library may have asked for it already
#define NOMINMAX
#endif
#include <windows.h>

namespace os {

unsigned SystemAnsiCodePage() {
    const UINT codePage = GetACP();
    // Windows can be set to run with UTF-8 (65001) or a double-byte page as
    // its ANSI code page; one byte is then not one character.
    CPINFO info;
    if (!GetCPInfo(codePage, &info) || info.MaxCharSize != 1)
        return 0;
    return codePage;
}

void FillCodePageTable(unsigned codePage, char16_t (&table)[256]) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        // No flags: the system's own table decides, holes included, which is
        // exactly the conversion the program is to agree with.
        if (MultiByteToWideChar(codePage, 0, &in, 1, out, 2) == 1)
            table[byte] = static_cast<char16_t>(out[0]);
    }
}

bool SingleByteCodePage(unsigned codePage) {
    CPINFO info;
    return IsValidCodePage(codePage) && GetCPInfo(codePage, &info) && info.MaxCharSize == 1;
}

} // namespace os
