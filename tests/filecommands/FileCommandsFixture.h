#pragma once

#include "filecommands/FileCommands.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"
#include "filmfile/TAnsiCodePage.h"
#include "filecommands/TFilmSession.h"
#include "os/Faults.h"
#include "table/TStringGrid.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The names the command tests use throughout.
namespace fs = std::filesystem;
using TState = TFilmFile::TState;
using os::TSysCall;
using os::TSysFault;

inline const std::vector<std::u16string> kStartHeader = {
    u"Название фильма", u"Жанр", u"Страна", u"Год выпуска", u"Продолжительность(мин.)"};
inline const std::vector<std::u16string> kFileHeader = {u"Название фильма", u"жанр", u"Страна",
                                                        u"Год выпуска", u"Продолжительность(мин.)"};

inline std::vector<std::u16string> Texts(const TFilmRecord& film) {
    const TFilmTexts texts = DecodeFilmRecord(film, TAnsiCodePage::System());
    return {texts.begin(), texts.end()};
}

// The session, a grid with the start-up header over one empty row, and a
// folder with two film files: "earlier.dat" (A, B) and "named.dat" (C, D,
// E). The grid keeps the default column widths, unlike the window's, so that
// a test sees whether loading set the film table's own.
class FileCommandsTest : public testing::Test {
protected:
    FileCommandsTest() {
        grid.SetFixedCols(0);
        grid.SetRowCount(2);
        for (int col = 0; col < 5; ++col)
            grid.SetCell(col, 0, kStartHeader[static_cast<std::size_t>(col)]);
        WriteBytes(earlier, BytesOf({kFilmA, kFilmB}));
        WriteBytes(named, BytesOf({kFilmC, kFilmD, kFilmE}));
    }

    void Create(const std::filesystem::path& name) { CreateFilmFile(session, name.u16string()); }
    void Open(const std::filesystem::path& name) {
        OpenAndLoadFilmFile(session, grid, name.u16string());
    }
    void Write() { WriteFilmBufferAndClose(session); }
    void Delete(const std::filesystem::path& name) { DeleteFilmFile(session, name.u16string()); }

    void ExpectRows(int first, const std::vector<TFilmRecord>& films) {
        for (std::size_t i = 0; i < films.size(); ++i)
            EXPECT_EQ(grid.Row(first + static_cast<int>(i)), Texts(films[i]))
                << "row " << first + i;
    }
    void ExpectGridAsAtStart() {
        EXPECT_EQ(grid.RowCount(), 2);
        EXPECT_EQ(grid.Row(0), kStartHeader);
        EXPECT_EQ(grid.Row(1), std::vector<std::u16string>(5));
        EXPECT_EQ(grid.ColWidth(1), TStringGrid::DefaultColWidth);
    }

    TTempFolder folder;
    const std::filesystem::path earlier = folder.Path() / "earlier.dat";
    const std::filesystem::path named = folder.Path() / "named.dat";
    const std::filesystem::path missing = folder.Path() / "missing.dat";

    TFilmSession session;
    TFilmFile& filmFile = session.FilmFile;
    TFilmRecord& filmBuffer = session.FilmBuffer;
    std::int32_t& recordsLoaded = session.RecordsLoaded;
    TStringGrid grid;
};
