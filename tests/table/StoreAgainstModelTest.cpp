#include "filecommands/FileCommands.h"
#include "filecommands/TFilmSession.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/TAnsiCodePage.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"
#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The grid as its rules say, as plainly as it can be said: a text for every
// cell, the counts, and the window's commands done cell by cell. Columns 5
// and 6 lie past the film table's ColCount.
class TPlainGrid {
public:
    static constexpr int Columns = 7;

    std::u16string Cell(int col, int row) const {
        const auto& column = cells_[static_cast<std::size_t>(col)];
        return static_cast<std::size_t>(row) < column.size() ? column[static_cast<std::size_t>(row)]
                                                             : std::u16string();
    }
    void SetCell(int col, int row, const std::u16string& text) {
        auto& column = cells_[static_cast<std::size_t>(col)];
        if (static_cast<std::size_t>(row) >= column.size())
            column.resize(static_cast<std::size_t>(row) + 1);
        column[static_cast<std::size_t>(row)] = text;
    }
    void SetRowCount(int rows) {
        rowCount = std::max(rows, 1);
        current = std::min(current, rowCount - 1);
    }
    // Row i + 1 into row i, column by column, from the current row down.
    void Delete() {
        if (rowCount == 2)
            return;
        for (int row = current; row <= rowCount - 2; ++row)
            for (int col = 0; col < colCount; ++col)
                SetCell(col, row, Cell(col, row + 1));
        SetRowCount(rowCount - 1);
    }
    void Add(const std::u16string (&texts)[4]) {
        for (int col = 1; col <= 4; ++col)
            SetCell(col, rowCount - 1, texts[col - 1]);
        SetRowCount(rowCount + 1);
    }
    // Each record read, counted, and written into the row it makes the last.
    void Load(const TBytes& file, int& recordsLoaded, TFilmRecord& buffer) {
        static constexpr const char16_t* kHeader[] = {u"Название фильма", u"жанр", u"Страна",
                                                      u"Год выпуска", u"Продолжительность(мин.)"};
        for (int col = 0; col < 5; ++col)
            SetCell(col, 0, kHeader[col]);
        for (std::size_t at = 0; at + FilmRecordSize <= file.size(); at += FilmRecordSize) {
            std::memcpy(buffer.Bytes(), file.data() + at, FilmRecordSize);
            ++recordsLoaded;
            SetRowCount(recordsLoaded + 1);
            for (int col = 0; col < 5; ++col) {
                TFilmTextRoom room;
                SetCell(col, recordsLoaded,
                        std::u16string(DecodeFilmText(buffer, col, TAnsiCodePage::System(), room)));
            }
        }
    }

    int rowCount = 2;
    int colCount = 5;
    int current = 1;

private:
    std::vector<std::u16string> cells_[Columns];
};

// Any bytes at all: texts of every length byte, cut at their fields' ends,
// in every byte of the code page, numbers of every sign.
TBytes RandomFilms(std::mt19937& random, std::size_t films) {
    TBytes bytes(films * FilmRecordSize);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    for (std::size_t at = 0; at < bytes.size(); at += FilmRecordSize)
        if (random() % 4 != 0) // most films with texts that fit, as real ones have
            for (const std::size_t field : {0, 21, 42})
                bytes[at + field] = static_cast<std::uint8_t>(bytes[at + field] % 18);
    return bytes;
}

std::u16string RandomText(std::mt19937& random) {
    static constexpr std::u16string_view kTexts[] = {u"", u"Драма", u"Россия", u"1999", u"95",
                                                     u"a longer text than any record holds, once"};
    return std::u16string(kTexts[random() % std::size(kTexts)]);
}

// A seeded run of the window's commands (open a file, add a film, delete a
// row, write the buffer, choose a title), with the file changed on the disk
// now and then and cells written past ColCount
// and ColCount itself changed, against the plain grid.
// The files hold 0 to 9,000 films, past a page of spans (4,096 rows), so
// loads and commands meet every seam of the store: several loads in a
// column, loads into rows a delete had moved, rows written over loaded ones,
// rows added past a load.
void RunAgainstTheModel(unsigned seed) {
    std::mt19937 random(seed);
    TTempFolder folder;
    const fs::path files[] = {folder.Path() / "a.dat", folder.Path() / "b.dat"};
    for (const fs::path& file : files)
        WriteBytes(file, RandomFilms(random, 4097));

    TFilmSession session;
    TStringGrid grid;
    SetUpFilmTable(grid);
    TPlainGrid plain;
    for (int col = 0; col < 5; ++col)
        plain.SetCell(col, 0, grid.Cell(col, 0));
    int plainLoaded = 0;
    TFilmRecord plainBuffer{};

    const auto check = [&](int step) {
        ASSERT_EQ(grid.RowCount(), plain.rowCount) << "step " << step;
        ASSERT_EQ(grid.CurrentRow(), plain.current) << "step " << step;
        ASSERT_EQ(session.RecordsLoaded, plainLoaded) << "step " << step;
        ASSERT_EQ(std::memcmp(session.FilmBuffer.Bytes(), plainBuffer.Bytes(), FilmRecordSize), 0);
        std::vector<int> rows{0, 1, plain.rowCount - 1, plain.rowCount, plain.rowCount + 1};
        for (int k = 0; k < 24; ++k)
            rows.push_back(static_cast<int>(random() % static_cast<unsigned>(plain.rowCount + 50)));
        for (int row : rows)
            for (int col = 0; col < TPlainGrid::Columns; ++col)
                ASSERT_EQ(grid.Cell(col, row), plain.Cell(col, row))
                    << "step " << step << " column " << col << " row " << row;
    };

    for (int step = 0; step < 300; ++step) {
        const unsigned command = random() % 100;
        if (command < 8) { // "Открыть файл"
            const fs::path& file = files[random() % 2];
            grid.SetColCount(5); // the load sets the running time's width
            plain.colCount = 5;
            OpenAndLoadFilmFile(session, grid, file.u16string());
            plain.Load(ReadBytes(file), plainLoaded, plainBuffer);
        } else if (command < 12) { // "Записать в файл": the table does not change
            try {
                WriteFilmBufferAndClose(session);
            } catch (const std::exception&) {
                // closed already: that is the command's own concern
            }
        } else if (command < 16) { // another program changes a file
            static constexpr std::size_t kSizes[] = {0, 1, 2, 4095, 4096, 4097, 9000};
            WriteBytes(files[random() % 2], RandomFilms(random, kSizes[random() % 7]));
        } else if (command < 50) { // "Вывести в таблицу"
            const std::u16string texts[4] = {RandomText(random), RandomText(random),
                                             RandomText(random), RandomText(random)};
            AddFilmRow(grid, texts[0], texts[1], texts[2], texts[3]);
            plain.Add(texts);
        } else if (command < 90) { // "Удалить запись" of a row chosen by the user
            const int row = 1 + static_cast<int>(random() % static_cast<unsigned>(grid.RowCount() - 1));
            grid.SetCurrentRow(row);
            plain.current = row;
            DeleteCurrentRow(grid);
            plain.Delete();
        } else if (command < 94) { // a title chosen from the list
            const int item = static_cast<int>(random() % 4);
            WriteChosenTitle(grid, item);
            static constexpr const char16_t* kTitles[] = {u"Время ведьм", u"Любовь-Морковь3",
                                                          u"Амэрикен бой", u"Греческая смаковница"};
            plain.SetCell(0, item + 1, kTitles[item]);
        } else if (command < 96) { // the running time's column hidden or shown again
            const int cols = grid.ColCount() == 5 ? 4 : 5;
            grid.SetColCount(cols);
            plain.colCount = cols;
        } else { // a cell past ColCount, which no delete moves
            const int col = 5 + static_cast<int>(random() % 2);
            const int row = static_cast<int>(random() % static_cast<unsigned>(grid.RowCount() + 10));
            const std::u16string text = RandomText(random);
            grid.SetCell(col, row, text);
            plain.SetCell(col, row, text);
        }
        check(step);
        if (testing::Test::HasFatalFailure())
            return;
    }
    for (int row = 0; row < plain.rowCount + 20; ++row)
        for (int col = 0; col < TPlainGrid::Columns; ++col)
            ASSERT_EQ(grid.Cell(col, row), plain.Cell(col, row)) << "column " << col << " row " << row;
}

class StoreAgainstModel : public testing::TestWithParam<unsigned> {};

TEST_P(StoreAgainstModel, ShowsWhatThePlainGridShows) {
    RunAgainstTheModel(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreAgainstModel, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
