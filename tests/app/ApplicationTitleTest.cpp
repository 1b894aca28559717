#include "app/ApplicationTitle.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TitleCase {
    const char* programFile;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << '"' << c.programFile << '"';
}

class ApplicationTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitle, ComesFromTheProgramFileName) {
    EXPECT_EQ(TitleFromProgramFile(QString::fromUtf8(GetParam().programFile)),
              QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Names, ApplicationTitle,
                         testing::Values(TitleCase{"VIDEO.EXE", "Video"},
                                         TitleCase{"FILMS.backup.exe", "Films"},
                                         TitleCase{"/usr/local/bin/VIDEO.EXE", "Video"},
                                         TitleCase{"/home/me/my.films/VIDEO.EXE", "Video"},
                                         TitleCase{"/opt/v.1/videoteka", "videoteka"},
                                         TitleCase{"/opt/app/vIDEOteka", "videoteka"},
                                         TitleCase{"/opt/app/ВИДЕОТЕКА.exe", "Видеотека"},
                                         TitleCase{"/opt/app/.hidden", ""}, TitleCase{"", ""},
                                         TitleCase{"/opt/app/\xF0\x9F\x8E\xAC"
                                                   "FILM",
                                                   "\xF0\x9F\x8E\xAC"
                                                   "film"}));

} // namespace
