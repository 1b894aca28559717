#include "filmfile/TAnsiCodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <string>

namespace {

// The table is built by glibc's iconv. Qt decodes these pages through ICU,
// a converter with tables of its own, so agreeing with it over all 256 bytes
// checks the table, not just the code that copies it.
//
// glibc refuses the holes of these pages (1251's byte 0x98, 1252's 0x81 and
// so on) and the table fills them with the byte's own value, as Windows
// does. ICU's windows-125x tables map those same bytes to the same C1
// controls on their own, so the holes are compared like every other byte.
class CodePageAgainstIcu : public testing::TestWithParam<unsigned> {};

TEST_P(CodePageAgainstIcu, AgreesOnAll256Bytes) {
    const unsigned number = GetParam();
    const std::string name = "windows-" + std::to_string(number);
    QStringDecoder icu(name.c_str(), QStringDecoder::Flag::Stateless);
    ASSERT_TRUE(icu.isValid()) << name << " unknown to Qt; was it built without ICU?";

    QByteArray bytes(256, '\0');
    for (int byte = 0; byte < 256; ++byte)
        bytes[byte] = static_cast<char>(byte);
    const QString decoded = icu.decode(bytes);
    ASSERT_EQ(decoded.size(), 256);

    const TAnsiCodePage page(number);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(static_cast<unsigned>(page.Decode(static_cast<std::uint8_t>(byte))),
                  static_cast<unsigned>(decoded[byte].unicode()))
            << "byte " << byte;
}

// 1251 is the page the program uses here; its neighbours check the rule for
// holes on pages that have several.
INSTANTIATE_TEST_SUITE_P(Pages, CodePageAgainstIcu, testing::Values(1250u, 1251u, 1252u),
                         [](const auto& info) { return "Cp" + std::to_string(info.param); });

} // namespace
