/*
 * Checks how a program's path becomes the application's title, one path and its expected title per
 * case. Both are UTF-8 literals turned into QString in the test body, so Cyrillic and characters
 * outside the basic plane go through the same path as Latin names.
 */
#include "app/ApplicationTitle.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TTitleCase {
    const char* programFile;
    const char* title;
};

// Lets gtest name a failing case by its path instead of dumping the struct's bytes.
void PrintTo(const TTitleCase& c, std::ostream* out) {
    *out << '"' << c.programFile << '"';
}

class ApplicationTitle : public testing::TestWithParam<TTitleCase> {};

TEST_P(ApplicationTitle, ComesFromTheProgramFileName) {
    EXPECT_EQ(TitleFromProgramFile(QString::fromUtf8(GetParam().programFile)),
              QString::fromUtf8(GetParam().title));
}

// Only the last path component counts, cut at its first dot: "FILMS.backup.exe" gives "Films", the
// dot in "/opt/v.1/" is ignored, and ".hidden" leaves nothing. The first character keeps its case
// and the rest become lower case, so a leading emoji, a surrogate pair in UTF-16, must stay whole.
// Its literal ends before "FILM" because F is a hex digit and would be read into the escape.
INSTANTIATE_TEST_SUITE_P(Names, ApplicationTitle,
                         testing::Values(TTitleCase{"VIDEO.EXE", "Video"},
                                         TTitleCase{"FILMS.backup.exe", "Films"},
                                         TTitleCase{"/usr/local/bin/VIDEO.EXE", "Video"},
                                         TTitleCase{"/home/me/my.films/VIDEO.EXE", "Video"},
                                         TTitleCase{"/opt/v.1/videoteka", "videoteka"},
                                         TTitleCase{"/opt/app/vIDEOteka", "videoteka"},
                                         TTitleCase{"/opt/app/ВИДЕОТЕКА.exe", "Видеотека"},
                                         TTitleCase{"/opt/app/.hidden", ""}, TTitleCase{"", ""},
                                         TTitleCase{"/opt/app/\xF0\x9F\x8E\xAC"
                                                    "FILM",
                                                    "\xF0\x9F\x8E\xAC"
                                                    "film"}));

} // namespace
