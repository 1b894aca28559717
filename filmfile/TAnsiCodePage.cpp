#include "filmfile/TAnsiCodePage.h"

#include "os/CodePage.h"

TAnsiCodePage::TAnsiCodePage(unsigned codePage) : number_(codePage) {
    // A byte the converter cannot turn into one character keeps its own value
    // as its code point. That is what Windows' own tables do with the holes
    // of its single-byte code pages (in 1251, byte 0x98 is U+0098), so the
    // result agrees with Windows where it matters; and a film file holding
    // such a byte, or a system whose converter is missing altogether, still
    // loads, with every byte shown as some distinct character. The record's
    // bytes themselves are never changed by decoding, so nothing is lost.
    for (unsigned byte = 0; byte < 256; ++byte)
        table_[byte] = static_cast<char16_t>(byte);
    os::FillCodePageTable(codePage, table_);
}

const TAnsiCodePage& TAnsiCodePage::System() {
    static const TAnsiCodePage page([] {
        const unsigned system = os::SystemAnsiCodePage();
        return system != 0 ? system : TAnsiCodePage::OwnLanguageCodePage;
    }());
    return page;
}
