#pragma once

#include <cstdint>

// A single-byte code page as a 256-entry table, so that turning record text
// into Unicode is one lookup per byte. The table is filled once, from the
// platform's own converter, when the object is made.
class TAnsiCodePage {
public:
    // The code page of the program's own language, used where the system has
    // no single-byte ANSI code page to give.
    static constexpr unsigned OwnLanguageCodePage = 1251;

    explicit TAnsiCodePage(unsigned codePage);

    unsigned Number() const { return number_; }
    char16_t Decode(std::uint8_t byte) const { return table_[byte]; }

    // The system's code page, asked of the system the first time, which is
    // at start-up; everything later uses that answer.
    static const TAnsiCodePage& System();

private:
    unsigned number_;
    char16_t table_[256];
};
