// videoteka-films as a user runs it: film files into CSV and back without a
// byte changed, every fault in a CSV named by its line and column with
// nothing written, a film file never replaced unless asked, and a check
// that names every damaged record.

#include "tests/films/CsvTesting.h"
#include "tests/films/FilmsToolTesting.h"

#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"
#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"
#include "films/SpreadsheetMark.h"
#include "films/TCsvReader.h"
#include "films/TCsvWriter.h"
#include "films/TMessages.h"
#include "films/TOutput.h"
#include "films/TStringOutput.h"
#include "os/Faults.h"
#include "os/Files.h"
#include "os/TIoResult.h"
#include "text/Utf8.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TCurrentFolder.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

using TRows = TCsvRows;

// The rows of a CSV, read by the tool's own reader.
TRows RowsOf(const std::string& csv) {
    // A fault here is recorded without ending the test, and the rows read before it still come
    // back, so a caller that indexes the result should first assert its size. Row 0 holds the
    // headings.
    const TCsvRead read = ReadCsv(csv);
    EXPECT_EQ(read.fault, TCsvFault::None);
    return read.rows;
}

const std::string kHeadings = "Название фильма,Жанр,Страна,Год выпуска,Продолжительность(мин.)\r\n";

// The bytes after each text zeroed, as a film file made afresh has them.
TFilmRecord Cleared(TFilmRecord film) {
    // Generic because the three fields need not share a type: the title and genre hold 20
    // characters, the country 17. Clearing starts at the length byte, so the text stays. A field
    // that is full, or whose length is beyond its capacity, is left as it is, since the loop then
    // has no step to make.
    const auto clear = [](auto& field) {
        for (std::size_t i = field.Length; i < field.Capacity; ++i)
            field.Chars[i] = 0;
    };
    clear(film.Title);
    clear(film.Genre);
    clear(film.Country);
    return film;
}

// The expected content of a film file that import makes: the records one after another with
// nothing between them, so n films give n * FilmRecordSize bytes. Each record passes through
// Cleared, because import leaves zeros after a text and the comparison covers those bytes too.
TBytes Films(const std::vector<TFilmRecord>& films) {
    TBytes bytes;
    for (const TFilmRecord& film : films) {
        const TFilmRecord cleared = Cleared(film);
        bytes.insert(bytes.end(), cleared.Bytes(), cleared.Bytes() + FilmRecordSize);
    }
    return bytes;
}

// ---- Round trips ----

// Any film file whose bytes after each text are zero comes back byte for
// byte, in either CSV form and in any code page the tool is told.
TEST(RoundTrip, FilmsToCsvAndBackGiveTheSameBytes) {
    // A fresh seed each run widens what is covered over time. The trace puts it into each failure
    // message, and setting it here by hand brings the same films back.
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    // Six rounds pair each choice of code page (round % 3) with each CSV form (round % 2) exactly
    // once. Round 4, for example, gives 4 % 3 = 1 and 4 % 2 = 0: page 1251 and the plain form.
    // Round 5 gives page 1252 and the --excel form. Fewer rounds would leave pairs untried.
    for (int round = 0; round < 6; ++round) {
        TTempFolder folder;
        const TBytes films = RandomFilms(random, 300);
        WriteBytes(folder.Path() / "films.dat", films);
        std::vector<std::u16string> codePage;
        if (round % 3 == 1)
            codePage = {u"--code-page", u"1251"};
        if (round % 3 == 2)
            codePage = {u"--code-page", u"1252"};
        std::vector<std::u16string> exportArguments = {u"export", folder.Name("films.dat"), u"-o",
                                                       folder.Name("films.csv")};
        if (round % 2 == 1)
            exportArguments.push_back(u"--excel");
        // The same code page goes to both commands. Decoding with one page and encoding with
        // another would change the bytes, or refuse the text, without any fault in the tool.
        exportArguments.insert(exportArguments.end(), codePage.begin(), codePage.end());
        const TToolRun out = RunTool(exportArguments);
        ASSERT_EQ(out.status, 0) << out.err;
        // Import is not told which form the CSV has: --excel is an export option, and a mistake
        // here. It has to find the separator and the byte-order mark by itself, so the odd rounds
        // test that as well.
        std::vector<std::u16string> importArguments = {u"import", folder.Name("films.csv"), u"-o",
                                                       folder.Name("back.dat")};
        importArguments.insert(importArguments.end(), codePage.begin(), codePage.end());
        const TToolRun in = RunTool(importArguments);
        ASSERT_EQ(in.status, 0) << in.err;
        // Compares the whole file, so the order of the films, their number and the zeros after
        // each text all have to match. It asserts, as later rounds would add little once one has
        // failed.
        ASSERT_EQ(ReadBytes(folder.Path() / "back.dat"), films) << "round " << round;
    }
}

// A CSV however a spreadsheet wrote it: quoting where none is needed, any
// line ends, a byte-order mark or none, commas or semicolons.
std::string WildCsv(const TRows& rows, std::mt19937_64& random) {
    // The separator, the line end and the byte-order mark are drawn once for the whole text, while
    // quoting and empty lines are drawn again for each field and row.
    const char separator = random() % 2 ? ',' : ';';
    const char* const ends[] = {"\r\n", "\n", "\r"};
    const std::string end = ends[random() % 3];
    std::string csv = random() % 2 ? "\xEF\xBB\xBF" : "";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i != 0)
                csv += separator;
            const std::string& field = row[i];
            // Quotes are needed around a field that holds a quote, a CR, an LF or the separator
            // drawn for this text. A field "A;B" needs them in a file with semicolons but not in
            // one with commas, where it may still get them by chance below.
            const bool must =
                field.find_first_of(std::string("\"\r\n") + separator) != std::string::npos;
            if (must || random() % 4 == 0) {
                csv += '"';
                // A quote inside a quoted field is written twice, so say "hi" becomes "say ""hi"""
                // between its outer quotes.
                for (const char c : field)
                    csv += c == '"' ? std::string("\"\"") : std::string(1, c);
                csv += '"';
            } else {
                csv += field;
            }
        }
        // The last row gets its line end too. A row of several fields holds separators even when
        // each field is empty, so it cannot be mistaken for the empty lines added next.
        csv += end;
        if (random() % 10 == 0)
            csv += end; // an empty line, which is no row
    }
    return csv;
}

// Rows of texts the code page holds, and numbers, come back as the same
// rows through a film file; but a text that a spreadsheet would run or
// change, which no CSV of the tool's own holds unmarked, comes back with the
// apostrophe that keeps the spreadsheet from it.
TEST(RoundTrip, CsvToFilmsAndBackGivesTheSameRows) {
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const TAnsiCodePage& page = TAnsiCodePage::System();
    const auto text = [&](std::size_t room) {
        std::u16string t;
        const std::size_t length = random() % (room + 1);
        for (std::size_t i = 0; i < length; ++i)
            t += page.Decode(static_cast<std::uint8_t>(random()));
        // Often a formula's start, with apostrophes before it or none.
        if (length != 0 && random() % 4 == 0) {
            std::size_t at = 0;
            for (const std::size_t apostrophes = random() % 3; at < apostrophes && at + 1 < length;
                 ++at)
                t[at] = u'\'';
            t[at] = u"=+-@\t\r"[random() % 6];
        }
        return ToUtf8(t);
    };
    // The film holds the text without its mark, and export marks it again.
    const auto exported = [](const std::string& t) {
        const std::string film(WithoutMark(t));
        return NeedsMark(film) ? "'" + film : film;
    };
    for (int round = 0; round < 6; ++round) {
        TTempFolder folder;
        TRows rows = {{"Фильм", "Жанр", "Страна", "Год", "Мин."}};
        for (int n = 0; n < 300; ++n)
            rows.push_back({text(20), text(20), text(17),
                            std::to_string(static_cast<std::int32_t>(random())),
                            std::to_string(static_cast<std::int32_t>(random()))});
        WriteText(folder.Path() / "in.csv", WildCsv(rows, random));
        const TToolRun in =
            RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("films.dat")});
        ASSERT_EQ(in.status, 0) << in.err;
        const TToolRun out = RunTool({u"export", folder.Name("films.dat")});
        ASSERT_EQ(out.status, 0) << out.err;
        TRows back = RowsOf(out.out);
        ASSERT_EQ(back.size(), rows.size());
        EXPECT_EQ(back[0], RowsOf(kHeadings)[0]);
        back[0] = rows[0];
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (std::size_t c = 0; c < 3; ++c)
                rows[r][c] = exported(rows[r][c]);
        ASSERT_EQ(back, rows) << "round " << round;
    }
}

// ---- Export ----

TEST(Export, WritesEveryFilmBelowTheWindowsHeadings) {
    TTempFolder folder;
    WriteBytes(
        folder.Path() / "films.dat",
        BytesOf({Film("Say \"hi\", ok", "Comedy", "USA", 1999, 95), Film("", "", "", -5, 0)}));
    const TToolRun run = RunTool({u"export", folder.Name("films.dat")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The title holds quotes and a comma, so it is quoted with its quotes doubled. Empty texts
    // become empty fields without quotes, and the year -5 stays a plain number with no apostrophe
    // before its minus sign.
    EXPECT_EQ(run.out, kHeadings + "\"Say \"\"hi\"\", ok\",Comedy,USA,1999,95\r\n,,,-5,0\r\n");
}

TEST(Export, ForASpreadsheetInRussianUsesSemicolonsAndAByteOrderMark) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(Film("A;B", "C,D", "E", 1, 2)));
    const TToolRun run =
        RunTool({u"export", folder.Name("films.dat"), u"--excel", u"-o", folder.Name("out.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    // What needs quotes follows the separator: with semicolons "A;B" is quoted, while C,D is not.
    // The first three bytes are the UTF-8 byte-order mark, before the headings.
    EXPECT_EQ(ReadText(folder.Path() / "out.csv"),
              "\xEF\xBB\xBF"
              "Название фильма;Жанр;Страна;Год выпуска;Продолжительность(мин.)\r\n"
              "\"A;B\";C,D;E;1;2\r\n");
}

TEST(Export, ShowsWhatTheWindowShowsAndSaysWhatItLeftOut) {
    TTempFolder folder;
    TFilmRecord overlong = Film("Alpha", "Drama", "France", 1999, 95);
    overlong.Title.Length = 25; // runs into the genre's bytes
    TBytes bytes = BytesOf({overlong, kFilmB});
    bytes.push_back(1);
    bytes.push_back(2);
    WriteBytes(folder.Path() / "films.dat", bytes);
    const TToolRun run = RunTool({u"export", folder.Name("films.dat")});
    EXPECT_EQ(run.status, 0);
    const TRows rows = RowsOf(run.out);
    ASSERT_EQ(rows.size(), 3u);
    const TFilmTexts shown = DecodeFilmRecord(overlong, TAnsiCodePage::System());
    EXPECT_EQ(shown[0].size(), 20u);
    EXPECT_EQ(rows[1][0], ToUtf8(shown[0]));
    EXPECT_NE(run.err.find("the 2 bytes after the last whole record"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("1 record has a text length beyond its field"), std::string::npos)
        << run.err;
}

TEST(Export, ReadsAFileItMayNotWrite) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    MakeReadOnly(folder.Path() / "films.dat");
    // Reading is all an export needs from its film file. If it asked for the right to write as
    // well, a read-only file could not be exported.
    EXPECT_EQ(RunTool({u"export", folder.Name("films.dat")}).status, 0);
}

TEST(Export, ReplacesACsvOnlyWhenTold) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    WriteText(folder.Path() / "out.csv", "mine");
    // The first run has to refuse and leave the text "mine" in place. The second is the same
    // command with --force, so that option alone makes the difference.
    const TToolRun refused =
        RunTool({u"export", folder.Name("films.dat"), u"-o", folder.Name("out.csv")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("out.csv: already exists; add --force"), std::string::npos);
    EXPECT_EQ(ReadText(folder.Path() / "out.csv"), "mine");
    EXPECT_EQ(
        RunTool({u"export", folder.Name("films.dat"), u"-o", folder.Name("out.csv"), u"--force"})
            .status,
        0);
    // Two rows are the headings and the one film, so the old text is gone. The listing after it
    // shows that replacing the file left nothing else in the folder.
    EXPECT_EQ(RowsOf(ReadText(folder.Path() / "out.csv")).size(), 2u);
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"films.dat", "out.csv"}));
}

// A standard output that takes nothing (a full disk, a closed pipe) fails
// the export, and says so.
TEST(Export, FailsWhenItsOutputTakesNothing) {
    struct TFullOutput : TOutput {
        TIoResult Write(std::string_view) override { return ioDiskFull; }
    } out;
    TStringOutput err;
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    const TToolEnvironment environment{out, err, os::StandardInput(), TLanguage::English, 2026};
    EXPECT_EQ(RunFilmsTool({u"export", folder.Name("films.dat")}, environment), 1);
    EXPECT_EQ(err.text, "videoteka-films: standard output: disk full\n");
}

#ifndef _WIN32
// A standard stream set not to wait answers EAGAIN, which names no lock:
// the user is told the stream was not ready, not that another program
// locked it.
TEST(StandardStream, SetNotToWaitIsSaidSo) {
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    ASSERT_EQ(::fcntl(output[1], F_SETFL, O_NONBLOCK), 0);
    const std::string block(4096, 'x');
    while (::write(output[1], block.data(), block.size()) > 0) {
    }
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::fcntl(input[0], F_SETFL, O_NONBLOCK), 0);
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    {
        TStreamOutput out(output[1]);
        TStringOutput err;
        const TToolEnvironment environment{out, err, os::StandardInput(), TLanguage::English, 2026};
        EXPECT_EQ(RunFilmsTool({u"export", folder.Name("films.dat")}, environment), 1);
        EXPECT_EQ(err.text, "videoteka-films: standard output: not ready, and set not to wait "
                            "(non-blocking)\n");
    }
    {
        TStringOutput out;
        TStringOutput err;
        const TToolEnvironment environment{out, err, input[0], TLanguage::Russian, 2026};
        EXPECT_EQ(RunFilmsTool({u"import", u"-", u"-o", folder.Name("f.dat")}, environment), 1);
        EXPECT_NE(err.text.find("стандартный ввод: не читается: не готов, а ждать ему не велено "
                                "(неблокирующий режим)"),
                  std::string::npos)
            << err.text;
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"films.dat"});
    }
    for (const int end : {output[0], output[1], input[0], input[1]})
        ::close(end);
}
#endif

#ifdef __linux__
// Linked into place where the file system cannot rename without replacing,
// the CSV is written whole even when its temporary name cannot be removed;
// the user is told that, and which name is left.
TEST(Export, SaysItsCsvIsWrittenWhenOnlyItsTemporaryNameIsLeft) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    TToolRun run;
    {
        TInjectedFaults faults({{os::TSysCall::Rename, 1, os::TSysFault::InvalidArgument},
                                {os::TSysCall::Remove, 1, os::TSysFault::AccessDenied},
                                {os::TSysCall::Remove, 2, os::TSysFault::AccessDenied}});
        run = RunTool({u"export", folder.Name("films.dat"), u"-o", folder.Name("out.csv")});
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "videoteka-films: " + ToUtf8(folder.Name("out.csv")) +
                           ": written, but its temporary file " +
                           ToUtf8(folder.Name("out.csv.1.tmp")) +
                           " could not be removed: access denied\n");
    EXPECT_EQ(RowsOf(ReadText(folder.Path() / "out.csv")).size(), 2u);
}
#endif

// A name as long as one part of a name may be, less a little: the window
// makes it, and so does the tool, whose temporary name beside it is longer.
TEST(Output, OfALongNameIsWritten) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    const std::u16string csv = std::u16string(246, u'c') + u".csv";
    const std::u16string films = std::u16string(246, u'f') + u".dat";
    const std::u16string csvName = (folder.Path() / fs::path(csv)).u16string();
    const std::u16string filmsName = (folder.Path() / fs::path(films)).u16string();
    const TToolRun out = RunTool({u"export", folder.Name("films.dat"), u"-o", csvName});
    EXPECT_EQ(out.status, 0) << out.err;
    const TToolRun in = RunTool({u"import", csvName, u"-o", filmsName});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(ReadBytes(folder.Path() / fs::path(films)), Films({kFilmA}));
}

TEST(Export, OfAMissingFileSaysSoAndWritesNothing) {
    TTempFolder folder;
    const TToolRun run =
        RunTool({u"export", folder.Name("missing.dat"), u"-o", folder.Name("out.csv")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing.dat: file not found"), std::string::npos) << run.err;
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

#ifndef _WIN32
// Opening a pipe waits for a writer and a device may be read without end:
// only a regular file is a film file, told from its name before opening.
TEST(FilmFileToRead, IsNeverAPipeOrADevice) {
    TTempFolder folder;
    // The device first: without the check a pipe would keep the test
    // waiting, and the device shows the fault before that.
    std::vector<fs::path> entries;
    const fs::path device = folder.Path() / "device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        entries.push_back(device); // the same device as /dev/null
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    entries.push_back(fifo);
    for (const fs::path& entry : entries) {
        for (const char16_t* command : {u"export", u"check"}) {
            SCOPED_TRACE(entry.string() + " " + ToUtf8(command));
            TInjectedFaults calls;
            const TToolRun run = RunTool({command, entry.u16string()});
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(entry.filename().string() + ": a device or a pipe, not a file"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(calls.Calls(os::TSysCall::Open), 0);
        }
    }
}
#endif

// ---- Import ----

TEST(Import, WritesTheFilmsAsTheWindowWouldDecodeThem) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + "Alpha,Drama,France,1999,95\r\n"
                                                    "Beta,Comedy,Italy,1966,88\r\n");
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"),
              Films({Film("Alpha", "Drama", "France", 1999, 95),
                     Film("Beta", "Comedy", "Italy", 1966, 88)}));
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"f.dat", "in.csv"}));
}

// Headings with no films below them are a valid CSV and give a file of zero bytes. A CSV with no
// row at all is refused instead, as the cases NoRows and OnlyEmptyLines show.
TEST(Import, OfOnlyTheHeadingsMakesAnEmptyFilmFile) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings);
    ASSERT_EQ(RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")}).status, 0);
    EXPECT_TRUE(ReadBytes(folder.Path() / "f.dat").empty());
}

TEST(Import, ReadsTheStandardInput) {
    TTempFolder folder;
    // The headings end in CR LF and the film in LF alone, so this also shows that one input may
    // mix its line ends.
    WriteText(folder.Path() / "in.csv", kHeadings + "Alpha,Drama,France,1999,95\n");
    // The name "-" stands for the standard input, and the last argument of RunTool is the file
    // supplied as that input. The film file still has to be named with -o.
    const TToolRun run = RunTool({u"import", u"-", u"-o", folder.Name("f.dat")}, TLanguage::English,
                                 2026, folder.Path() / "in.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"),
              Films({Film("Alpha", "Drama", "France", 1999, 95)}));
}

struct THostileCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only ASCII
    // letters, digits and underscores, as GoogleTest demands. The same goes for the other case
    // tables here.
    const char* name;
    std::string csv;
    // Looked for inside the error output, so a case may give just the part that matters to it,
    // without the folder's path in front.
    std::string message; // what the user reads, with the line and column
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failure messages then show the case's name rather than its content.
void PrintTo(const THostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileCsv : public testing::TestWithParam<THostileCase> {};

// Each fault is named where it is, and no film file is made, nor any file
// beside it; appending, the film file keeps exactly its bytes.
TEST_P(HostileCsv, IsRefusedWithItsMessageAndNothingWritten) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", GetParam().csv);
    const TToolRun run = RunTool(
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--code-page", u"1251"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // That one fault alone: none is made up from where the reading stopped.
    std::size_t faults = 0;
    for (std::size_t at = run.err.find("in.csv:"); at != std::string::npos;
         at = run.err.find("in.csv:", at + 1))
        faults += std::isdigit(static_cast<unsigned char>(run.err[at + 7])) != 0;
    EXPECT_EQ(faults, 1u) << run.err;
    EXPECT_NE(run.err.find("the film file is not written"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"in.csv"});

    const TBytes old = BytesOf({kFilmA, kFilmB});
    WriteBytes(folder.Path() / "f.dat", old);
    const TToolRun append = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"),
                                     u"--append", u"--code-page", u"1251"});
    EXPECT_EQ(append.status, 1);
    EXPECT_NE(append.err.find("nothing is added to the film file"), std::string::npos)
        << append.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), old);
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"f.dat", "in.csv"}));
}

// Must stay above kManyFilms, whose initialiser reads it: globals of one source file are
// initialised in the order of their definitions.
const std::string kFilm = "Alpha,Drama,France,1999,95\r\n";
// Many good films first, so that the fault comes after records were written.
const std::string kManyFilms = [] {
    std::string films;
    for (int i = 0; i < 10000; ++i)
        films += kFilm;
    return films;
}();

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileCsv,
    testing::Values(
        THostileCase{"UnclosedQuote", kHeadings + kFilm + "\"Alpha,Drama,France,1999,95\r\n",
                     "in.csv:3: column 1 (title): a quoted field that is never closed"},
        THostileCase{"TextAfterAQuote", kHeadings + "\"Al\"pha,Drama,France,1999,95\r\n",
                     "in.csv:2: column 1 (title): a character after the closing quote"},
        THostileCase{"QuoteInAPlainField", kHeadings + "Alpha,Dr\"ama,France,1999,95\r\n",
                     "in.csv:2: column 2 (genre): a quote in a field that does not start"},
        // A film has no sixth column to name.
        THostileCase{"QuoteInASixthField", kHeadings + "Alpha,Drama,France,1999,95,x\"y\r\n",
                     "in.csv:2: a quote in a field that does not start"},
        // The Cyrillic headings are UTF-8: a byte after them that is not
        // is a fault where it is.
        THostileCase{"NotUtf8", kHeadings + "Alpha,Drama,\xD0\xEE\xF1\xF1\xE8\xFF,1999,95\r\n",
                     "in.csv:2: column 3 (country): bytes that are not UTF-8"},
        THostileCase{"NotUtf8InAYear", kHeadings + kFilm + "Alpha,Drama,France,19\xFF" "9,95\r\n",
                     "in.csv:3: column 4 (year): bytes that are not UTF-8"},
        THostileCase{"NotUtf8InARunningTime", kHeadings + kFilm + "Alpha,Drama,France,1999,9\xFF\r\n",
                     "in.csv:3: column 5 (running time): bytes that are not UTF-8"},
        THostileCase{"HalfASurrogatePair",
                     Utf16(u"\xFEFFTitle,Genre,Country,Year,Minutes\r\n"
                           u"Alpha,Dr\xD800ma,France,1999,95\r\n",
                           true),
                     "in.csv:2: column 2 (genre): no UTF-16 character"},
        THostileCase{"OddByteOfUtf16",
                     Utf16(u"\xFEFFTitle,Genre,Country,Year,Minutes\r\nA,B,C,1999,9", true) + "5",
                     "in.csv:2: column 5 (running time): no UTF-16 character"},
        THostileCase{"MissingColumn", kHeadings + kFilm + "Alpha,Drama,1999,95\r\n",
                     "in.csv:3: 4 columns; a film has 5"},
        THostileCase{"ExtraColumn", kHeadings + "Alpha,Drama,France,1999,95,,x\r\n",
                     "in.csv:2: 7 columns; a film has 5"},
        THostileCase{"OneColumn", kHeadings + "Alpha\r\n", "in.csv:2: 1 column; a film has 5"},
        THostileCase{"HeadingsOfFourColumns", "Title,Genre,Country,Year\r\n" + kFilm,
                     "in.csv:1: 4 columns"},
        THostileCase{"YearPastThe32Bits", kHeadings + "Alpha,Drama,France,2147483648,95\r\n",
                     "in.csv:2: column 4 (year): 2147483648 is outside -2147483648 to 2147483647"},
        THostileCase{"RunningTimeBelowThe32Bits",
                     kHeadings + "Alpha,Drama,France,1999,-2147483649\r\n",
                     "in.csv:2: column 5 (running time): -2147483649 is outside"},
        THostileCase{"YearNotANumber", kHeadings + "Alpha,Drama,France,1999 г.,95\r\n",
                     "in.csv:2: column 4 (year): \"1999 г.\" is not a whole number"},
        THostileCase{"EmptyRunningTime", kHeadings + "Alpha,Drama,France,1999,\r\n",
                     "in.csv:2: column 5 (running time): empty; a whole number is needed"},
        THostileCase{"TitleOneTooLong",
                     kHeadings + "Двадцать одна буква!!,Drama,France,1999,95\r\n",
                     "in.csv:2: column 1 (title): \"Двадцать одна буква!!\" has 21 characters; "
                     "the field holds 20"},
        THostileCase{"CountryOneTooLong", kHeadings + "Alpha,Drama,Восемнадцать знаков,1999,95\r\n",
                     "column 3 (country): \"Восемнадцать знаков\" has 19 characters; the field "
                     "holds 17"},
        THostileCase{"MarkedTitleOneTooLong",
                     kHeadings + "'=Twenty-one character,Drama,France,1999,95\r\n",
                     "in.csv:2: column 1 (title): \"=Twenty-one character\" has 21 characters; "
                     "the field holds 20"},
        THostileCase{"VeryLongMarkedText",
                     kHeadings + "Alpha,'-" + std::string(1000, 'x') + ",France,1999,95\r\n",
                     "has 1001 characters; the field holds 20"},
        THostileCase{"VeryLongText",
                     kHeadings + "Alpha,Drama," + std::string(100000, 'x') + ",1999,95\r\n",
                     "has 100000 characters; the field holds 17"},
        THostileCase{"CharacterOutsideTheCodePage", kHeadings + "Alpha,Drama,Ελλάδα,1999,95\r\n",
                     "in.csv:2: column 3 (country): \"Ελλάδα\": the character Ε (U+0395) is not "
                     "in code page"},
        THostileCase{"LastCharacterOutsideTheCodePage",
                     kHeadings + "Alpha,Dramaß,France,1999,95\r\n",
                     "in.csv:2: column 2 (genre): \"Dramaß\": the character ß (U+00DF) is not in "
                     "code page 1251"},
        THostileCase{"FaultAfterManyFilms",
                     kHeadings + kManyFilms + "Alpha,Drama,France,nineteen,95\r\n",
                     "in.csv:10002: column 4 (year)"},
        THostileCase{"LineBreaksCountedInsideQuotes",
                     kHeadings + "\"A\r\nB\",\"C\nD\",E,1,2\r\nAlpha,Drama,France,x,95\r\n",
                     "in.csv:5: column 4 (year)"},
        THostileCase{"FirstRowAFilm", kFilm + kFilm, "in.csv:1: the first row is a film"},
        THostileCase{"NoRows", "", "in.csv:1: no rows"},
        THostileCase{"OnlyEmptyLines", "\r\n\r\n", "in.csv:1: no rows"}),
    [](const auto& info) { return std::string(info.param.name); });

// A read that fails part of the way through a row, past the first block,
// is the one fault told: the row it cut short is no row with too few
// columns.
TEST(Import, AReadThatFailsMidRowIsItsOneFault) {
    TTempFolder folder;
    // Past the first block, which is a mebibyte: empty lines first, so that
    // it ends three bytes into a film's title.
    constexpr std::size_t kFirstBlock = std::size_t{1} << 20;
    std::string csv((kFirstBlock - kHeadings.size() - 3) % kFilm.size(), '\n');
    csv += kHeadings;
    while (csv.size() < kFirstBlock + kFilm.size())
        csv += kManyFilms;
    WriteText(folder.Path() / "in.csv", csv);
    TToolRun run;
    {
        // The first read decides the encoding, the second fills the rest of
        // the first block.
        TInjectedFaults faults({{os::TSysCall::Read, 3, os::TSysFault::DeviceError}});
        run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("in.csv: cannot be read: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("column"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"in.csv"});
}

TEST(Import, SaysTheFirstFaultsAndCountsTheRest) {
    TTempFolder folder;
    std::string csv = kHeadings;
    for (int i = 0; i < 25; ++i)
        csv += "Alpha,Drama,France,x,95\r\n";
    WriteText(folder.Path() / "in.csv", csv);
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("in.csv:11: column 4"), std::string::npos);
    EXPECT_EQ(run.err.find("in.csv:12: column 4"), std::string::npos);
    EXPECT_NE(run.err.find("... and 15 more"), std::string::npos);
    EXPECT_NE(run.err.find("in.csv: 25 errors"), std::string::npos);
}

TEST(Import, WithReplaceChangesWhatDoesNotFitAndSaysHowMany) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv",
              kHeadings + "Двадцать одна буква!!,Straße,Ελλάδα,1999,95\r\nA,B,C,1,2\r\n");
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"),
                                  u"--replace", u"--code-page", u"1251"});
    // With --replace, texts that do not fit are no failure: the run ends with 0 and the changes
    // are told as a notice.
    ASSERT_EQ(run.status, 0) << run.err;
    // Counts texts, not characters: one title cut, one genre with one character replaced and one
    // country with six give 3. The second film fits and adds nothing.
    EXPECT_NE(run.err.find("f.dat: 3 texts changed to fit code page 1251"), std::string::npos)
        << run.err;
    const TBytes bytes = ReadBytes(folder.Path() / "f.dat");
    ASSERT_EQ(bytes.size(), 2 * FilmRecordSize);
    TFilmRecord first;
    // Copies the first record out of the byte vector into a real TFilmRecord, so its fields can be
    // read without treating the vector's memory as one. The size check above guarantees enough
    // bytes.
    std::memcpy(first.Bytes(), bytes.data(), FilmRecordSize);
    const TFilmTexts texts = DecodeFilmRecord(first, TAnsiCodePage(1251));
    // A title too long loses its end, here the second exclamation mark, while a character the page
    // lacks becomes one question mark in place, so the length of such a text stays the same.
    EXPECT_EQ(texts[0], u"Двадцать одна буква!");
    EXPECT_EQ(texts[1], u"Stra?e");
    EXPECT_EQ(texts[2], u"??????");
}

TEST(Import, WithoutReplaceSaysReplaceWouldWriteIt) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + "Alpha,Straße,France,1999,95\r\n");
    const TToolRun run = RunTool(
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--code-page", u"1251"});
    EXPECT_EQ(run.status, 1);
    // The advice goes with faults that --replace can cure, here a character that code page 1251
    // does not hold.
    EXPECT_NE(run.err.find("with --replace such texts are written changed"), std::string::npos);
}

TEST(Import, NeverReplacesAFilmFileUnlessTold) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    const TBytes old = BytesOf({kFilmC, kFilmD});
    WriteBytes(folder.Path() / "f.dat", old);
    // Neither --force nor --append is given, so an existing film file has to stop the import even
    // though the CSV is good.
    const TToolRun refused =
        RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("f.dat: already exists; add --force to replace it"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), old);

    const TToolRun forced =
        RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // After --force the file holds the imported film alone: the two old records are replaced, not
    // kept in front of it.
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"),
              Films({Film("Alpha", "Drama", "France", 1999, 95)}));
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"f.dat", "in.csv"}));
}

// As the window refuses it, whoever runs the tool: root passes by the
// permission bits, so the tool's own check must refuse.
TEST(Import, LeavesAReadOnlyFilmFileAloneEvenWhenForced) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    const TBytes old = BytesOf({kFilmC});
    WriteBytes(folder.Path() / "f.dat", old);
    MakeReadOnly(folder.Path() / "f.dat");
    for (const char16_t* how : {u"--force", u"--append"}) {
        const TToolRun run =
            RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), how});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("f.dat: a read-only file"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), old);
    }
    fs::create_directory(folder.Path() / "folder");
    EXPECT_EQ(RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("folder"), u"--force"})
                  .status,
              1);
}

// A first look at the name that fails (a disk error, a stale handle of a
// network file system) tells nothing: the file is looked at again before it
// is replaced, and a read-only one is left alone.
TEST(Replacing, ASecondLookKeepsAReadOnlyFileWhenTheFirstFails) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    WriteText(folder.Path() / "kept", "mine");
    MakeReadOnly(folder.Path() / "kept");
    const std::vector<std::u16string> commands[] = {
        {u"export", folder.Name("films.dat"), u"-o", folder.Name("kept"), u"--force"},
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("kept"), u"--force"},
    };
    for (const auto& arguments : commands) {
        SCOPED_TRACE(ToUtf8(arguments.front()));
        TToolRun run;
        {
            // The first look tells the output from the input; the second is
            // the one that decides whether it may be replaced.
            TInjectedFaults faults({{os::TSysCall::Lookup, 2, os::TSysFault::StaleFile}});
            run = RunTool(arguments);
            EXPECT_TRUE(faults.AllFired());
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("kept: a read-only file"), std::string::npos) << run.err;
        EXPECT_EQ(ReadText(folder.Path() / "kept"), "mine");
    }
}

#ifndef _WIN32
// A link whose target is gone is no file to replace: the window would fail
// to open it as well. It stays as it was, and nothing is made at its target.
TEST(Replacing, ForcedOntoALinkToNothingIsRefusedAndTheLinkKept) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    fs::create_symlink(folder.Path() / "nowhere", folder.Path() / "link");
    const std::vector<std::u16string> commands[] = {
        {u"export", folder.Name("films.dat"), u"-o", folder.Name("link"), u"--force"},
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("link"), u"--force"},
    };
    for (const auto& arguments : commands) {
        SCOPED_TRACE(ToUtf8(arguments.front()));
        const TToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("link: file not found"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.Path() / "link")));
        EXPECT_FALSE(fs::exists(folder.Path() / "nowhere"));
    }
}
#endif

// Without a byte-order mark the text is judged at its first byte that is
// not ASCII, by what follows it: one that comes late in the first read,
// with a second read still to come, is judged once that is read too.
TEST(Import, JudgesATextWhoseFirstLetterPastAsciiComesLate) {
    TTempFolder folder;
    std::string csv = "Title,Genre,Country,Year,Minutes\r\n";
    std::size_t films = 0;
    for (; csv.size() < 40 * 1024; ++films)
        csv += kFilm;
    const std::size_t before = films++;
    csv += "Жёлтый,Drama,France,1999,95\r\n";
    for (; csv.size() < 70 * 1024; ++films)
        csv += kFilm;
    WriteText(folder.Path() / "in.csv", csv);
    const TToolRun run = RunTool(
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--code-page", u"1251"});
    ASSERT_EQ(run.status, 0) << run.err;
    const TBytes written = ReadBytes(folder.Path() / "f.dat");
    ASSERT_EQ(written.size(), films * FilmRecordSize);
    TFilmRecord yellow;
    std::memcpy(yellow.Bytes(), written.data() + before * FilmRecordSize, FilmRecordSize);
    EXPECT_EQ(yellow.Title.Length, 6);
    EXPECT_EQ(yellow.Title.Chars[0], 0xC6); // Ж in 1251
}

TEST(Import, AppendsAfterTheFilmsThere) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    const TBytes old = BytesOf({kFilmC, kFilmD});
    WriteBytes(folder.Path() / "f.dat", old);
    const TToolRun run =
        RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--append"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The old records come first and byte for byte as they were, followed by the new one, so
    // appending rewrites nothing that was there.
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"),
              Joined(old, Films({Film("Alpha", "Drama", "France", 1999, 95)})));
}

TEST(Import, AppendsToNoFileThatIsNotThere) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    // The option --append asks for an existing file. Making a new one instead would hide a
    // mistyped name, so the message tells the user to leave the option out.
    const TToolRun run =
        RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--append"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("f.dat: file not found; leave out --append"), std::string::npos);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"in.csv"});
}

// Records after part of one would all be read out of step.
TEST(Import, AppendsNothingAfterPartOfARecord) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    TBytes old = BytesOf({kFilmC});
    old.push_back(7);
    WriteBytes(folder.Path() / "f.dat", old);
    const TToolRun run =
        RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--append"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("f.dat: 1 byte after the last whole record; run videoteka-films "
                           "check --repair first"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), old);
}

// ---- Formulas ----

struct TFormulaCase {
    const char* name;
    // Serves as an index twice: into the texts of the film in FilmWith and into the columns of the
    // CSV row, which have the same order.
    int column;        // 0 title, 1 genre, 2 country
    // The export test goes from this text to the field below, the import test from that field back
    // to this text. Each case thus holds for both directions.
    std::string text;  // as the film holds it
    std::string field; // as the CSV holds it
};

void PrintTo(const TFormulaCase& c, std::ostream* out) {
    *out << c.name;
}

class FormulaText : public testing::TestWithParam<TFormulaCase> {};

// Both numbers are negative so that the tests also show what must not be marked: -1999 and -5
// start with a formula character, yet are numbers.
TFilmRecord FilmWith(const TFormulaCase& c) {
    std::string texts[3] = {"Alpha", "Drama", "France"};
    texts[c.column] = c.text;
    return Film(texts[0], texts[1], texts[2], -1999, -5);
}

// A spreadsheet takes a text that starts like a formula for one and runs
// it: export writes it with an apostrophe in front, and no number is ever
// marked.
TEST_P(FormulaText, IsExportedMarked) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(FilmWith(GetParam())));
    const TToolRun run = RunTool({u"export", folder.Name("films.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Reading the rows back undoes the quoting, so a text with a CR or a quote is compared with
    // the expected field as the mark alone changed it.
    const TRows rows = RowsOf(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][static_cast<std::size_t>(GetParam().column)], GetParam().field);
    EXPECT_EQ(rows[1][3], "-1999");
    EXPECT_EQ(rows[1][4], "-5");
}

// Import takes exactly that mark off again.
TEST_P(FormulaText, IsImportedUnmarked) {
    TTempFolder folder;
    TStringOutput csvText;
    TCsvWriter csv(csvText, ',');
    for (const char* heading : {"Title", "Genre", "Country", "Year", "Minutes"})
        csv.Field(heading);
    csv.EndRow();
    std::string fields[3] = {"Alpha", "Drama", "France"};
    fields[GetParam().column] = GetParam().field;
    for (const std::string& field : fields)
        csv.Field(field);
    csv.Field("-1999");
    csv.Field("-5");
    csv.EndRow();
    ASSERT_EQ(csv.Flush(), ioOk);
    WriteText(folder.Path() / "in.csv", csvText.text);
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), Films({FilmWith(GetParam())}));
}

// A mark is added when a formula character comes first or follows nothing but apostrophes. So '=x
// is exported as ''=x: without the second apostrophe, import would take off the one that belongs
// to the film. Apostrophes with no formula character after them, a formula character further
// inside and one after a space stay unmarked both ways. FullField has 20 characters, and 21 in the
// CSV; it still fits, since the mark is removed before the length is judged.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaText,
    testing::Values(
        TFormulaCase{"Equals", 0, "=1+1", "'=1+1"}, TFormulaCase{"Plus", 1, "+7 495", "'+7 495"},
        TFormulaCase{"Minus", 2, "-", "'-"}, TFormulaCase{"At", 0, "@SUM(A1)", "'@SUM(A1)"},
        TFormulaCase{"Tab", 1, "\tx", "'\tx"}, TFormulaCase{"CarriageReturn", 2, "\rx", "'\rx"},
        TFormulaCase{"Command", 0, "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        TFormulaCase{"FullField", 0, "-Minus twenty chars!", "'-Minus twenty chars!"},
        TFormulaCase{"ApostropheBeforeAFormula", 0, "'=x", "''=x"},
        TFormulaCase{"ApostrophesBeforeAFormula", 2, "''@x", "'''@x"},
        TFormulaCase{"ApostropheAlone", 0, "'", "'"},
        TFormulaCase{"ApostrophesAlone", 1, "''", "''"},
        TFormulaCase{"ApostropheBeforeText", 1, "'abc", "'abc"},
        TFormulaCase{"FormulaCharacterInside", 0, "a=b-c", "a=b-c"},
        TFormulaCase{"SpaceFirst", 2, " =x", " =x"}, TFormulaCase{"Empty", 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A formula that another program wrote, with no mark, is a text like any
// other: it is imported as it is, and exported marked.
TEST(FormulaText, WrittenByAnotherProgramIsImportedAsItIs) {
    TTempFolder folder;
    // The doubled quotes are CSV quoting, so the title reads =HYPERLINK("u";"t"), 19 characters.
    // None of the three texts has an apostrophe, so import has no mark to remove.
    WriteText(folder.Path() / "in.csv",
              kHeadings + "\"=HYPERLINK(\"\"u\"\";\"\"t\"\")\",+Drama,@France,1999,95\r\n");
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"),
              Films({Film("=HYPERLINK(\"u\";\"t\")", "+Drama", "@France", 1999, 95)}));
    // One import and export is enough to change such a CSV: the three texts gain their marks,
    // while the numbers stay as they were.
    EXPECT_EQ(RowsOf(RunTool({u"export", folder.Name("f.dat")}).out)[1],
              (std::vector<std::string>{"'=HYPERLINK(\"u\";\"t\")", "'+Drama", "'@France", "1999",
                                        "95"}));
}

// ---- Check ----

struct TCheckCase {
    const char* name;
    TFilmRecord film;
    // The words expected right after the record's number and bytes. A text here does not by itself
    // mean a problem: the note about bytes after a text has one, with `fault` false.
    std::string said; // empty: nothing to say
    // Decides both the exit status and the closing line, "clean" or the number of records with
    // problems.
    bool fault;
};

void PrintTo(const TCheckCase& c, std::ostream* out) {
    *out << c.name;
}

// Cleared, so that no bytes are left behind its texts: check would otherwise add a note about them
// to records that are to pass in silence.
TFilmRecord Clean() {
    return Cleared(Film("Alpha", "Drama", "France", 1999, 95));
}

// Each case starts from a clean record and changes one thing, so what check says can have no other
// cause. It is a template because each lambda has a type of its own.
template <typename Change> TFilmRecord Changed(Change change) {
    TFilmRecord film = Clean();
    change(film);
    return film;
}

class CheckedRecord : public testing::TestWithParam<TCheckCase> {};

TEST_P(CheckedRecord, IsNamedWithWhatIsWrong) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "f.dat", BytesOf({Clean(), GetParam().film, Clean()}));
    const TToolRun run = RunTool({u"check", folder.Name("f.dat"), u"--code-page", u"1251"});
    EXPECT_EQ(run.status, GetParam().fault ? 1 : 0);
    EXPECT_NE(run.out.find("f.dat: 3 whole records\n"), std::string::npos) << run.out;
    if (GetParam().said.empty()) {
        EXPECT_EQ(run.out.find("record "), std::string::npos) << run.out;
    } else {
        EXPECT_NE(run.out.find(std::string("record 2 (bytes 68-135): ") + GetParam().said),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("record 1 "), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("record 3 "), std::string::npos) << run.out;
    }
    EXPECT_NE(run.out.find(GetParam().fault ? "f.dat: 1 record with problems" : "f.dat: clean"),
              std::string::npos)
        << run.out;
}

// The cases sit on the edges of what is accepted: year 1887 is a problem and 1888 is not, 2036
// passes and 2037 does not, and a length byte of 21 is one too many for 20 characters. Characters
// are counted from 1, so Chars[2] is named as character 3. Country.Chars[16] is the last byte of a
// field that holds "France", so it lies after the text and earns a note rather than a problem.
// Byte 0x98 has no character in code page 1251, the page this test sets.
INSTANTIATE_TEST_SUITE_P(
    Records, CheckedRecord,
    testing::Values(
        TCheckCase{"Clean", Clean(), "", false},
        TCheckCase{"LengthBeyondTheTitle", Changed([](TFilmRecord& f) { f.Title.Length = 21; }),
                   "title: length byte 21 is beyond its field of 20 characters", true},
        TCheckCase{"LengthBeyondTheCountry",
                   Changed([](TFilmRecord& f) { f.Country.Length = 255; }),
                   "country: length byte 255 is beyond its field of 17 characters", true},
        TCheckCase{"ControlCharacterInTheGenre",
                   Changed([](TFilmRecord& f) { f.Genre.Chars[2] = '\n'; }),
                   "genre: character 3 is byte 0x0A, which is no text", true},
        TCheckCase{"HoleOfTheCodePage", Changed([](TFilmRecord& f) { f.Title.Chars[0] = 0x98; }),
                   "title: character 1 is byte 0x98, which is no text", true},
        TCheckCase{"YearZero", Changed([](TFilmRecord& f) { f.Year.Set(0); }),
                   "year 0: no film has it", true},
        TCheckCase{"YearNegative", Changed([](TFilmRecord& f) { f.Year.Set(-1999); }),
                   "year -1999: no film has it", true},
        TCheckCase{"YearBeforeFilms", Changed([](TFilmRecord& f) { f.Year.Set(1887); }),
                   "year 1887: no film has it", true},
        TCheckCase{"FirstYearOfFilms", Changed([](TFilmRecord& f) { f.Year.Set(1888); }), "",
                   false},
        TCheckCase{"YearsAhead", Changed([](TFilmRecord& f) { f.Year.Set(2036); }), "", false},
        TCheckCase{"YearFarAhead", Changed([](TFilmRecord& f) { f.Year.Set(2037); }),
                   "year 2037: no film has it", true},
        TCheckCase{"RunningTimeZero", Changed([](TFilmRecord& f) { f.Duration.Set(0); }),
                   "running time 0 minutes: no film has it", true},
        TCheckCase{"RunningTimeNegative", Changed([](TFilmRecord& f) { f.Duration.Set(-5); }),
                   "running time -5 minutes: no film has it", true},
        TCheckCase{"RunningTimeOfMonths", Changed([](TFilmRecord& f) { f.Duration.Set(100001); }),
                   "running time 100001 minutes: no film has it", true},
        TCheckCase{"BytesAfterATextAreANote",
                   Changed([](TFilmRecord& f) { f.Country.Chars[16] = 0xA5; }),
                   "note: the bytes after the text of the country are not zero", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Check, OfTheWindowsEmptyRecordNamesItsYearAndRunningTime) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "f.dat", BytesOf(kZeroFilm));
    const TToolRun run = RunTool({u"check", folder.Name("f.dat")});
    EXPECT_EQ(run.status, 1);
    // One record may have several problems, and each gets a line of its own with the record's
    // number and bytes repeated. The first record spans bytes 0 to 67.
    EXPECT_NE(run.out.find("record 1 (bytes 0-67): year 0"), std::string::npos);
    EXPECT_NE(run.out.find("record 1 (bytes 0-67): running time 0 minutes"), std::string::npos);
}

TEST(Check, NamesPartOfARecordAtTheEnd) {
    TTempFolder folder;
    TBytes bytes = BytesOf({Clean(), Clean()});
    // Two whole records and 14 bytes make 150 bytes. The tail is counted apart, so the summary
    // still speaks of 2 whole records, and the tail alone makes the status 1, both records being
    // clean.
    bytes.insert(bytes.end(), 14, 0x33);
    WriteBytes(folder.Path() / "f.dat", bytes);
    const TToolRun run = RunTool({u"check", folder.Name("f.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("f.dat: 2 whole records\n"), std::string::npos);
    EXPECT_NE(run.out.find("f.dat: 14 bytes after the last whole record: part of a record"),
              std::string::npos);
    // Without --repair, check only reads: the tail is reported and stays in the file.
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), bytes);
}

TEST(Check, RepairCutsOffPartOfARecordOnlyOnceItIsKept) {
    TTempFolder folder;
    const TBytes whole = BytesOf({Clean(), Clean()});
    const TBytes tail(14, 0x33);
    const TBytes bytes = Joined(whole, tail);
    WriteBytes(folder.Path() / "f.dat", bytes);
    WriteText(folder.Path() / "f.dat.partial", "mine");
    const TToolRun run = RunTool({u"check", folder.Name("f.dat"), u"--repair"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("f.dat: the last 14 bytes, part of a record, are cut off and kept in "),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), whole);
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat.partial.2"), tail);
    EXPECT_EQ(ReadText(folder.Path() / "f.dat.partial"), "mine");
    EXPECT_EQ(FilesIn(folder.Path()),
              (std::vector<std::string>{"f.dat", "f.dat.partial", "f.dat.partial.2"}));
}

// A film file of a name the system takes is repaired whatever its length:
// the name beside it, where its bytes are kept, is cut to fit.
TEST(Check, RepairKeepsTheBytesBesideAFileOfALongName) {
    TTempFolder folder;
    const TBytes whole = BytesOf({Clean()});
    const TBytes tail(14, 0x33);
    const std::string films = std::string(246, 'f') + ".dat";
    WriteBytes(folder.Path() / films, Joined(whole, tail));
    const TToolRun run = RunTool({u"check", folder.Name(films), u"--repair"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / films), whole);
    const std::vector<std::string> files = FilesIn(folder.Path());
    ASSERT_EQ(files.size(), 2u);
    const std::string& kept = files[0] == films ? files[1] : files[0];
    EXPECT_EQ(kept.substr(kept.size() - 8), ".partial");
    EXPECT_EQ(films.substr(0, kept.size() - 8), kept.substr(0, kept.size() - 8));
    EXPECT_EQ(ReadBytes(folder.Path() / kept), tail);
}

// Cut and forced onto the disk, the file is repaired; a close that fails
// after that loses nothing, and is no failure of the repair.
TEST(Check, RepairIsDoneOnceTheCutIsOnTheDisk) {
    TTempFolder folder;
    const TBytes whole = BytesOf({Clean()});
    TBytes bytes = whole;
    bytes.push_back(9);
    WriteBytes(folder.Path() / "f.dat", bytes);
    bool cut = false;
    // The plan is asked at each system call. `cut` turns true at the first Truncate and stays so,
    // which lets that call and each earlier close through and fails the closes that follow. A plan
    // failing all closes would hit the saving of the tail as well, and the repair would not get as
    // far as the cut.
    os::SetFaultPlan([&](os::TSysCall call) {
        cut = cut || call == os::TSysCall::Truncate;
        return cut && call == os::TSysCall::Close ? os::TSysFault::DeviceError
                                                  : os::TSysFault::None;
    });
    const TToolRun run = RunTool({u"check", folder.Name("f.dat"), u"--repair"});
    // The plan holds a reference to the local `cut`, so it must be taken away before the test
    // returns. Nothing between setting and clearing it may end the test early, which is why no
    // assertion stands there.
    os::SetFaultPlan({});
    // Shows that the run reached the truncation; without that no close would have failed and the
    // test would prove nothing.
    EXPECT_TRUE(cut);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), whole);
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat.partial"), TBytes{9});
}

TEST(Check, RepairChangesNothingElse) {
    TTempFolder folder;
    const TBytes bytes = BytesOf({kZeroFilm});
    WriteBytes(folder.Path() / "f.dat", bytes);
    const TToolRun run = RunTool({u"check", folder.Name("f.dat"), u"--repair"});
    // The option cuts a partial record and does not touch whole ones, however odd. The zero film
    // keeps its year 0 and running time 0, so the status is still 1.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("no part of a record at the end; nothing to cut"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), bytes);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"f.dat"});
}

TEST(Check, RepairsNoFileTheWindowMayNotWrite) {
    TTempFolder folder;
    TBytes bytes = BytesOf({Clean()});
    bytes.push_back(1);
    WriteBytes(folder.Path() / "f.dat", bytes);
    MakeReadOnly(folder.Path() / "f.dat");
    const TToolRun run = RunTool({u"check", folder.Name("f.dat"), u"--repair"});
    // The failed repair leaves a single file in the folder: a copy of the tail in f.dat.partial
    // would be of no use while the tail itself is still in place.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("f.dat: not repaired: "), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), bytes);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"f.dat"});
}

// The report is the command's answer: one that cannot be written fails the
// check, as it fails an export, and a repair is not begun without it. Cut
// all the same, the user still learns where the cut bytes are kept.
TEST(Check, FailsWhenItsReportCannotBeWritten) {
    struct TFullAfter : TOutput {
        explicit TFullAfter(int lines) : left(lines) {}
        TIoResult Write(std::string_view) override { return left-- > 0 ? ioOk : ioDiskFull; }
        int left;
    };
    const struct {
        const char* name;
        int linesTaken;
        bool cut;
    } cases[] = {
        {"from its first line", 0, false},
        {"from the line that says where the cut bytes are", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        const TBytes whole = BytesOf({Clean()});
        WriteBytes(folder.Path() / "f.dat", Joined(whole, {7, 7}));
        TFullAfter out(c.linesTaken);
        TStringOutput err;
        const TToolEnvironment environment{out, err, os::StandardInput(), TLanguage::English, 2026};
        EXPECT_EQ(RunFilmsTool({u"check", folder.Name("f.dat"), u"--repair"}, environment), 1);
        EXPECT_EQ(err.text.find("videoteka-films: standard output: disk full\n"), 0u) << err.text;
        if (c.cut) {
            EXPECT_NE(err.text.find("the last 2 bytes, part of a record, are cut off and kept in " +
                                    ToUtf8(folder.Name("f.dat.partial"))),
                      std::string::npos)
                << err.text;
            EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), whole);
            EXPECT_EQ(ReadBytes(folder.Path() / "f.dat.partial"), (TBytes{7, 7}));
        } else {
            EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), Joined(whole, {7, 7}));
            EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"f.dat"});
        }
    }
}

// Once the cut bytes are kept beside the file, the cut may still not be
// made: the copy then goes again, so that a failed repair has written
// nothing, or the user is told it is there. A cut made but not forced onto
// the disk keeps its copy, and says so.
TEST(Check, ARepairThatFailsAfterKeepingTheBytesSaysWhatItLeft) {
    using os::TSysCall;
    using os::TSysFault;
    const struct {
        const char* name;
        TSysCall call; // the first of its kind once the copy is in place
        TSysFault fault;
        bool othersAdd;    // another program adds to the file just then
        bool removalFails; // and the copy cannot be removed again
        bool cut;
        std::string said;
    } cases[] = {
        {"its status unknown", TSysCall::Status, TSysFault::DeviceError, false, false, false,
         "f.dat: not repaired: "},
        {"the cut refused", TSysCall::Truncate, TSysFault::AccessDenied, false, false, false,
         "f.dat: not repaired: "},
        {"added to meanwhile", TSysCall::Status, TSysFault::None, true, false, false,
         "changed by another program meanwhile"},
        {"its copy kept by the system", TSysCall::Truncate, TSysFault::AccessDenied, false, true,
         false, "f.dat.partial: made for the repair, but could not be removed again"},
        {"cut but not forced", TSysCall::Sync, TSysFault::DeviceError, false, false, true,
         "are cut off and kept in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        const fs::path films = folder.Path() / "f.dat";
        const TBytes whole = BytesOf({Clean()});
        const TBytes bytes = Joined(whole, {5, 6, 7});
        WriteBytes(films, bytes);
        bool kept = false;
        bool met = false;
        os::SetFaultPlan([&](TSysCall call) {
            if (!kept) {
                kept = call == TSysCall::Rename;
                return TSysFault::None;
            }
            if (c.removalFails && call == TSysCall::Remove)
                return TSysFault::AccessDenied;
            if (met || call != c.call)
                return TSysFault::None;
            met = true;
            if (c.othersAdd)
                AppendBytes(films, {9});
            return c.fault;
        });
        const TToolRun run = RunTool({u"check", folder.Name("f.dat"), u"--repair"});
        os::SetFaultPlan({});
        EXPECT_TRUE(met);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        const bool copyLeft = c.cut || c.removalFails;
        const std::vector<std::string> left =
            copyLeft ? std::vector<std::string>{"f.dat", "f.dat.partial"}
                     : std::vector<std::string>{"f.dat"};
        EXPECT_EQ(FilesIn(folder.Path()), left);
        if (copyLeft) {
            EXPECT_EQ(ReadBytes(folder.Path() / "f.dat.partial"), (TBytes{5, 6, 7}));
        }
        EXPECT_EQ(ReadBytes(films), c.cut ? whole : c.othersAdd ? Joined(bytes, {9}) : bytes);
    }
}

TEST(Check, OfAnEmptyFileIsClean) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "f.dat", {});
    const TToolRun run = RunTool({u"check", folder.Name("f.dat")});
    EXPECT_EQ(run.status, 0);
    // Compared as a whole, so these two lines are all that check prints. The file is named as the
    // user gave it, with its path. Zero records are a valid film file, not a fault.
    EXPECT_EQ(run.out, ToUtf8(folder.Name("f.dat")) + ": 0 whole records\n" +
                           ToUtf8(folder.Name("f.dat")) + ": clean\n");
}

// ---- The command line ----

struct TUsageCase {
    const char* name;
    std::vector<std::u16string> arguments;
    // Searched for within the error output, which starts with the program's name.
    std::string message;
};

void PrintTo(const TUsageCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineMistake : public testing::TestWithParam<TUsageCase> {};

TEST_P(CommandLineMistake, IsSaidAndNothingDone) {
    TTempFolder folder;
    // A copy, since the parameter is const. Arguments ending in ".dat" are moved into the test's
    // folder, where a tool that went on despite the mistake would leave a file to be seen; options
    // and other names stay as written.
    std::vector<std::u16string> arguments = GetParam().arguments;
    for (std::u16string& argument : arguments)
        if (argument.size() > 4 && argument.substr(argument.size() - 4) == u".dat")
            argument = folder.Name(ToUtf8(argument));
    const TToolRun run = RunTool(arguments);
    // Status 2 is for a mistake in the command line. The film files named do not exist, which
    // would give 1, so a 2 also shows that the arguments are judged before a file is looked for.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text without scanning the rest.
    EXPECT_EQ(run.err.rfind("videoteka-films: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

// An option's value may follow as the next argument or after an equals sign, and the code page
// cases use both. UnknownCommand and UnknownOption expect the mistyped word back in quotes, so the
// user sees which argument is meant.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CommandLineMistake,
    testing::Values(
        TUsageCase{"NoCommand", {}, "no command given"},
        TUsageCase{"UnknownCommand", {u"expert", u"f.dat"}, "unknown command 'expert'"},
        TUsageCase{"UnknownOption", {u"export", u"f.dat", u"--exel"}, "unknown option '--exel'"},
        TUsageCase{"NoFile", {u"check"}, "usage: videoteka-films check FILMS"},
        TUsageCase{"TwoFiles", {u"export", u"a.dat", u"b.dat"}, "usage: videoteka-films export"},
        TUsageCase{
            "ImportWithoutItsFilmFile", {u"import", u"in.csv"}, "import needs the film file"},
        TUsageCase{"AppendAndForce",
                   {u"import", u"in.csv", u"-o", u"f.dat", u"--append", u"--force"},
                   "--append and --force do not go together"},
        TUsageCase{"ExcelForImport",
                   {u"import", u"in.csv", u"-o", u"f.dat", u"--excel"},
                   "option '--excel' is not for import"},
        TUsageCase{"RepairForExport", {u"export", u"f.dat", u"--repair"}, "not for export"},
        TUsageCase{
            "OutputWithoutAValue", {u"export", u"f.dat", u"-o"}, "option '-o' needs a value"},
        TUsageCase{"ValueForAFlag", {u"export", u"f.dat", u"--force=yes"}, "takes no value"},
        TUsageCase{"CodePageNotANumber",
                   {u"check", u"f.dat", u"--code-page", u"cp1251"},
                   "'cp1251' is not a code page number"},
        TUsageCase{"CodePageOfManyBytes",
                   {u"check", u"f.dat", u"--code-page=65001"},
                   "code page 65001 is not a single-byte code page"},
        TUsageCase{"CodePageUnknown",
                   {u"check", u"f.dat", u"--code-page", u"4"},
                   "code page 4 is not a single-byte code page"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, TakesOptionsAnywhereAndFilesAfterTwoDashes) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "-o", BytesOf(kFilmA));
    // Options stand before and after the command here, and what follows the two dashes is taken as
    // a file.
    const TToolRun run =
        RunTool({u"--code-page=1252", u"export", u"--excel", u"--", folder.Name("-o")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The byte-order mark at the start shows that --excel took effect although it stood after the
    // command and before the file.
    EXPECT_EQ(run.out.rfind("\xEF\xBB\xBF", 0), 0u);
}

TEST(CommandLine, HelpIsInTheUsersLanguage) {
    const TToolRun english = RunTool({u"--help"});
    EXPECT_EQ(english.status, 0);
    EXPECT_EQ(english.out.rfind("Usage: videoteka-films COMMAND FILE [OPTIONS]", 0), 0u);
    const TToolRun russian = RunTool({u"export", u"-h"}, TLanguage::Russian);
    EXPECT_EQ(russian.status, 0);
    EXPECT_EQ(russian.out.rfind("Использование: videoteka-films КОМАНДА ФАЙЛ [ПАРАМЕТРЫ]", 0), 0u);
    for (const char* option : {"--output", "--force", "--append", "--replace", "--excel",
                               "--repair", "--code-page", "--encoding", "--help", "--version"}) {
        EXPECT_NE(english.out.find(option), std::string::npos) << option;
        EXPECT_NE(russian.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(RunTool({u"--version"}).out, "videoteka-films " VIDEOTEKA_VERSION "\n");
}

// Asked for, the help and the version are all the tool has to say: a
// standard output that takes none of it fails the command.
TEST(CommandLine, HelpOrVersionThatCannotBeWrittenFails) {
    struct TFull : TOutput {
        TIoResult Write(std::string_view) override { return ioDiskFull; }
    };
    for (const char16_t* option : {u"--help", u"--version"}) {
        SCOPED_TRACE(ToUtf8(option));
        TFull out;
        TStringOutput err;
        const TToolEnvironment environment{out, err, os::StandardInput(), TLanguage::English, 2026};
        EXPECT_EQ(RunFilmsTool({option}, environment), 1);
        EXPECT_EQ(err.text, "videoteka-films: standard output: disk full\n");
    }
}

TEST(CommandLine, MistakesAreSaidInTheUsersLanguage) {
    const TToolRun run = RunTool({u"expert"}, TLanguage::Russian);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "videoteka-films: неизвестная команда «expert»; подробнее: "
                       "videoteka-films --help\n");
    EXPECT_EQ(LanguageOf(std::vector<std::string>{"ru"}), TLanguage::Russian);
    EXPECT_EQ(LanguageOf(std::vector<std::string>{"en"}), TLanguage::English);
    EXPECT_EQ(LanguageOf(std::vector<std::string>{"de"}), TLanguage::English);
}

// ---- The input is never the output ----

// How the output may reach the input itself: by its own name, or another.
struct TSameFileCase {
    const char* name;
    bool import;    // the input a CSV for import, or a film file for export
    bool append;    // import adds to it
    const char* as; // the output's name for the input: "", "link" or "hard"
};

void PrintTo(const TSameFileCase& c, std::ostream* out) {
    *out << c.name;
}

class SameFile : public testing::TestWithParam<TSameFileCase> {};

TEST_P(SameFile, IsRefusedAndNothingChanged) {
    const TSameFileCase& c = GetParam();
    TTempFolder folder;
    const std::string input = c.import ? "in.csv" : "films.dat";
    const TBytes bytes = c.import ? TBytes(kHeadings.begin(), kHeadings.end()) : BytesOf(kFilmA);
    WriteBytes(folder.Path() / input, bytes);
    std::string output = input;
    if (std::string(c.as) == "link") {
#ifdef _WIN32
        GTEST_SKIP() << "Windows lets only a privileged user make a symbolic link";
#endif
        output = "link";
        fs::create_symlink(input, folder.Path() / output);
    } else if (std::string(c.as) == "hard") {
        output = "hard";
        fs::create_hard_link(folder.Path() / input, folder.Path() / output);
    }
    const std::vector<std::string> before = FilesIn(folder.Path());
    std::vector<std::u16string> arguments = {c.import ? u"import" : u"export", folder.Name(input),
                                             u"-o", folder.Name(output)};
    arguments.push_back(c.append ? u"--append" : u"--force");
    if (c.import)
        arguments.push_back(u"--replace");
    const TToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(output + ": the same file as the input, "), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / input), bytes);
    EXPECT_EQ(FilesIn(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, SameFile,
    testing::Values(TSameFileCase{"Export", false, false, ""},
                    TSameFileCase{"ExportThroughALink", false, false, "link"},
                    TSameFileCase{"ExportThroughAHardLink", false, false, "hard"},
                    TSameFileCase{"Import", true, false, ""},
                    TSameFileCase{"ImportThroughALink", true, false, "link"},
                    TSameFileCase{"ImportAppending", true, true, ""},
                    TSameFileCase{"ImportAppendingThroughAHardLink", true, true, "hard"}),
    [](const auto& info) { return std::string(info.param.name); });

// A standard stream that is the input file itself, as `>> films.dat` or
// `< films.dat` makes it: nothing is read into it or written out of it.
TEST(SameFile, AsAStandardStreamIsRefusedToo) {
    TTempFolder folder;
    const TBytes films = BytesOf(kFilmA);
    WriteBytes(folder.Path() / "films.dat", films);
    os::TFile file;
    ASSERT_EQ(os::OpenExistingFile(folder.Name("films.dat"), file), ioOk);
    const os::FileHandle handle = file.Handle();
    TStreamOutput out(handle);
    TStringOutput err;
    for (const char16_t* command : {u"export", u"check"}) {
        err.text.clear();
        const TToolEnvironment environment{out, err, os::StandardInput(), TLanguage::English, 2026};
        EXPECT_EQ(RunFilmsTool({command, folder.Name("films.dat")}, environment), 1);
        EXPECT_NE(err.text.find("standard output: the same file as the input, "), std::string::npos)
            << err.text;
    }
    TStringOutput none;
    const TToolEnvironment fromTheFilmFile{none, err, handle, TLanguage::English, 2026};
    EXPECT_EQ(RunFilmsTool({u"import", u"-", u"-o", folder.Name("films.dat"), u"--append"},
                           fromTheFilmFile),
              1);
    EXPECT_NE(err.text.find("films.dat: the same file as the input, standard input"),
              std::string::npos)
        << err.text;
    file.Drop();
    EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), films);
}

// ---- Where the output goes ----

TEST(Export, ToADashWritesTheStandardOutput) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    // Run in the folder, where a file named "-" would be made.
    const TToolRun run = [&] {
        const TCurrentFolder current(folder.Path());
        return RunTool({u"export", u"films.dat", u"-o", u"-"});
    }();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, RunTool({u"export", folder.Name("films.dat")}).out);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"films.dat"});
    const TToolRun import = RunTool({u"import", folder.Name("films.dat"), u"-o", u"-"});
    EXPECT_EQ(import.status, 2);
    EXPECT_NE(import.err.find("name a file after -o"), std::string::npos) << import.err;
}

// A folder is never written over, forced or not: as the window has it,
// access to it is denied.
TEST(Output, ThatIsAFolderIsAccessDenied) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    fs::create_directory(folder.Path() / "folder");
    for (const char16_t* command : {u"export", u"import"}) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(ToUtf8(command) + (force ? " --force" : ""));
            std::vector<std::u16string> arguments = {
                command, folder.Name(command == std::u16string(u"export") ? "films.dat" : "in.csv"),
                u"-o", folder.Name("folder")};
            if (force)
                arguments.push_back(u"--force");
            const TToolRun run = RunTool(arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("folder: a folder, not a file"), std::string::npos) << run.err;
            EXPECT_EQ(FilesIn(folder.Path()),
                      (std::vector<std::string>{"films.dat", "folder", "in.csv"}));
            EXPECT_TRUE(FilesIn(folder.Path() / "folder").empty());
        }
    }
}

// ---- Which fault is told ----

// The input's faults come first: a missing input is named, not the film
// file that is in the way.
TEST(Import, OfAMissingInputNamesItFirst) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "x.dat", BytesOf(kFilmA));
    const TToolRun run =
        RunTool({u"import", folder.Name("missing.csv"), u"-o", folder.Name("x.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "videoteka-films: " + ToUtf8(folder.Name("missing.csv")) + ": file not found\n");
}

// A film file that cannot be written stops the import before the CSV is
// read: its faults would be of no use.
TEST(Import, ToAFilmFileItMayNotWriteReadsNoCsv) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + "Alpha,Drama,France,nineteen,95\r\n\xFF\r\n");
    WriteBytes(folder.Path() / "f.dat", BytesOf(kFilmA));
    MakeReadOnly(folder.Path() / "f.dat");
    const TToolRun run =
        RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "videoteka-films: " + ToUtf8(folder.Name("f.dat")) + ": a read-only file\n");
}

// A doubled quote after a byte that is not UTF-8 ends the reading there,
// once.
TEST(Import, OfAWrongByteBeforeADoubledQuoteSaysOneError) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv", kHeadings + "\"Al\xD0\"\"pha\",Drama,France,1999,95\r\n");
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    EXPECT_EQ(run.status, 1);
    const std::string csv = ToUtf8(folder.Name("in.csv"));
    EXPECT_EQ(run.err, "videoteka-films: " + csv +
                           ":2: column 1 (title): bytes that are not UTF-8 in a file read as "
                           "UTF-8; save it as CSV in UTF-8, or say how it is written with "
                           "--encoding\nvideoteka-films: " +
                           csv + ": 1 error; the film file is not written\n");
}

// ---- Why a file was refused ----

// Access refused names its cause only where the file shows one: here no
// read-only file, no folder and no device, so no such cause, on Linux
// (which has no file in use either) and Windows alike.
TEST(Refusal, OfAnOrdinaryFileNamesNoCauseItDidNotSee) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    WriteText(folder.Path() / "out.csv", "mine");
    TToolRun run;
    {
        TInjectedFaults faults({{os::TSysCall::Rename, 1, os::TSysFault::AccessDenied}});
        run = RunTool(
            {u"export", folder.Name("films.dat"), u"-o", folder.Name("out.csv"), u"--force"});
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(run.status, 1);
#ifdef _WIN32
    // Nobody holds it: Windows refuses a rename so only over a file open
    // with every sharing, which is all that is left to tell.
    EXPECT_EQ(run.err, "videoteka-films: " + ToUtf8(folder.Name("out.csv")) +
                           ": in use by another program; close it there and try again\n");
#else
    EXPECT_EQ(run.err, "videoteka-films: " + ToUtf8(folder.Name("out.csv")) + ": access denied\n");
#endif
    EXPECT_EQ(ReadText(folder.Path() / "out.csv"), "mine");
}

#ifdef _WIN32
// A file another program holds open, as the window holds its film file and
// an editor or a spreadsheet a CSV: the user is told the file is in another
// program and to close it there, not that it is read-only, and nothing is
// changed.
enum class THold { Window, SharingWrites, NotSharingWrites, NotShared };

struct THeldCase {
    const char* name;
    THold hold;
    bool import; // import in.csv, else export films.dat
    bool input;  // the input is held, else the output
    TLanguage language;
    const char* want;
};

class HeldFile : public testing::TestWithParam<THeldCase> {};

TEST_P(HeldFile, IsSaidToBeOpenInAnotherProgram) {
    const THeldCase& c = GetParam();
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", BytesOf(kFilmA));
    WriteText(folder.Path() / "in.csv", kHeadings + kFilm);
    WriteBytes(folder.Path() / "f.dat", BytesOf(kFilmC));
    const std::string output = c.import ? "f.dat" : "films.csv";
    if (!c.import)
        WriteText(folder.Path() / output, "mine");
    const std::string held = c.input ? (c.import ? "in.csv" : "films.dat") : output;
    const TBytes before = ReadBytes(folder.Path() / held);

    os::TFile window;
    HANDLE other = INVALID_HANDLE_VALUE;
    if (c.hold == THold::Window) {
        ASSERT_EQ(os::OpenExistingFile(folder.Name(held), window), ioOk);
    } else {
        const DWORD share = c.hold == THold::SharingWrites      ? FILE_SHARE_READ | FILE_SHARE_WRITE
                            : c.hold == THold::NotSharingWrites ? FILE_SHARE_READ
                                                                : 0;
        other = CreateFileW(fs::path(folder.Name(held)).c_str(), GENERIC_READ | GENERIC_WRITE,
                            share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
    }
    const TToolRun run =
        RunTool({c.import ? u"import" : u"export", folder.Name(c.import ? "in.csv" : "films.dat"),
                 u"-o", folder.Name(output), u"--force"},
                c.language);
    if (other != INVALID_HANDLE_VALUE)
        CloseHandle(other);
    window.Drop();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "videoteka-films: " + ToUtf8(folder.Name(held)) + ": " + c.want + "\n");
    EXPECT_EQ(ReadBytes(folder.Path() / held), before);
    // No temporary file is left behind.
    std::vector<std::string> files = {"f.dat", "films.dat", "in.csv"};
    if (!c.import)
        files.insert(files.begin() + 1, "films.csv");
    EXPECT_EQ(FilesIn(folder.Path()), files);
}

const char* const kInUse = "in use by another program; close it there and try again";
const char* const kOpenElsewhere = "open in another program; close it there and try again";

INSTANTIATE_TEST_SUITE_P(
    Refusal, HeldFile,
    testing::Values(
        // A rename over a file open elsewhere, however it is shared.
        THeldCase{"FilmFileOpenInTheWindow", THold::Window, true, false, TLanguage::English,
                  kInUse},
        THeldCase{"FilmFileOpenInTheWindowInRussian", THold::Window, true, false,
                  TLanguage::Russian,
                  "используется другой программой; закройте его там и повторите"},
        THeldCase{"CsvOpenInAnEditorThatSharesWrites", THold::SharingWrites, false, false,
                  TLanguage::English, kInUse},
        // An open that the holder did not share.
        THeldCase{"CsvOpenWithoutWriteSharing", THold::NotSharingWrites, false, false,
                  TLanguage::English, kOpenElsewhere},
        THeldCase{"CsvToImportOpenUnshared", THold::NotShared, true, true, TLanguage::Russian,
                  "открыт в другой программе; закройте его там и повторите"},
        THeldCase{"FilmFileToExportOpenUnshared", THold::NotShared, false, true, TLanguage::English,
                  kOpenElsewhere}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// ---- Hints ----

// UTF-16 without its byte-order mark reads as nonsense in any other
// encoding: the refusal ends with the one option that reads it, in the
// user's language, and with that option the file is read.
TEST(Hint, OfUtf16WithoutAMarkNamesTheEncodingThatReadsIt) {
    const std::u16string csv = u"Название фильма,Жанр,Страна,Год выпуска,Продолжительность\r\n"
                               u"Сталкер,Драма,СССР,1979,163\r\n";
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const std::string encoding = little ? "utf-16le" : "utf-16be";
        TTempFolder folder;
        WriteText(folder.Path() / "in.csv", Utf16(csv, little));
        const TToolRun refused = RunTool({u"import", folder.Name("in.csv"), u"-o",
                                          folder.Name("f.dat"), u"--code-page", u"1251"},
                                         TLanguage::Russian);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(ToUtf8(folder.Name("in.csv")) +
                                   ": байты файла — это UTF-16 без метки порядка байтов; с "
                                   "--encoding " +
                                   encoding + " он читается\n"),
                  std::string::npos)
            << refused.err;
        const TToolRun read =
            RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--code-page",
                     u"1251", u"--encoding", U16(encoding)});
        EXPECT_EQ(read.status, 0) << read.err;
    }
}

// No hint where the bytes do not show UTF-16: zero bytes in UTF-8 text,
// at odd and even places alike, or too few characters to tell by.
TEST(Hint, IsGivenOnlyWhereTheBytesShowIt) {
    const std::string csvs[] = {
        kHeadings + "Alpha,Drama,France," + std::string(16, '\0') + ",95\r\n",
        std::string("a\0,\0\r\0", 6),
    };
    for (const std::string& csv : csvs) {
        TTempFolder folder;
        WriteText(folder.Path() / "in.csv", csv);
        const TToolRun run =
            RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.find("--encoding utf-16"), std::string::npos) << run.err;
    }
}

// A CSV in code page 1251 whose bytes chance to be UTF-8 ("ВЁ" is the UTF-8
// of "¨") is read as UTF-8 and refused for characters the code page lacks;
// read in the code page it has no fault, which one line more says, with a
// text as each reading has it, and with that option the file is read.
TEST(Hint, OfACodePageFileThatReadsAsUtf8NamesTheCodePage) {
    TTempFolder folder;
    WriteText(folder.Path() / "in.csv",
              "Title,Genre,Country,Year,Minutes\r\n\xC2\xA8,Drama,France,1999,95\r\n");
    const TToolRun refused = RunTool(
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"), u"--code-page", u"1251"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(ToUtf8(folder.Name("in.csv")) +
                               ": read in code page 1251, it has none of these faults, and "
                               "\"¨\" is \"ВЁ\" there; --encoding code-page reads it so\n"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(FilesIn(folder.Path()) == std::vector<std::string>{"in.csv"});
    const TToolRun read = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"),
                                   u"--code-page", u"1251", u"--encoding", u"code-page"});
    EXPECT_EQ(read.status, 0) << read.err;
    const TToolRun back = RunTool({u"export", folder.Name("f.dat"), u"--code-page", u"1251"});
    EXPECT_NE(back.out.find("ВЁ,Drama,France,1999,95"), std::string::npos) << back.out;
}

// No code-page hint where the code page would not read the file cleanly,
// nor where UTF-8 found more than characters the code page lacks.
TEST(Hint, OfTheCodePageIsGivenOnlyWhereItReadsTheFileCleanly) {
    const std::string csvs[] = {
        // Twice as long in the code page as its field holds.
        "Title,Genre,Country,Year,Minutes\r\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" +
            std::string(16, 'x') + ",Drama,France,1999,95\r\n",
        // A year that is no number, however the file is read.
        "Title,Genre,Country,Year,Minutes\r\n\xC2\xA8,Drama,France,19x9,95\r\n",
        // Only a stray byte: UTF-8 with a fault of its own.
        "Title,Genre,Country,Year,Minutes\r\nЁж Al\xD0pha,Drama,France,1999,95\r\n",
        // A character the code page lacks, and a stray byte after it.
        "Title,Genre,Country,Year,Minutes\r\n\xC2\xA8,Drama,France,1999,95\r\n"
        "Ёж Al\xD0pha,Drama,France,1999,95\r\n",
    };
    for (const std::string& csv : csvs) {
        TTempFolder folder;
        WriteText(folder.Path() / "in.csv", csv);
        const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"),
                                      u"--code-page", u"1251"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.find("--encoding code-page"), std::string::npos) << run.err;
    }
}

// ---- What import tells of the films it wrote ----

TEST(Import, WithReplaceNamesEveryTextItChanged) {
    TTempFolder folder;
    std::string csv = kHeadings + "Léon,Drama,France,1994,110\r\n"
                                  "Москва слезам не верит,Драма,СССР,1979,150\r\n";
    for (int i = 0; i < 11; ++i)
        csv += "Straße,Drama,Germany,1999,95\r\n";
    WriteText(folder.Path() / "in.csv", csv);
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"),
                                  u"--replace", u"--code-page", u"1251"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string in = "videoteka-films: " + ToUtf8(folder.Name("in.csv"));
    EXPECT_NE(run.err.find(in + ":2: column 1 (title): \"Léon\" became \"L?on\"\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(in + ":3: column 1 (title): \"Москва слезам не верит\" became \"Москва "
                                "слезам не вер\"\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(in + ":11: column 1 (title): \"Straße\" became \"Stra?e\"\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(in + ":12:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("... and 3 more\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("f.dat: 13 texts changed to fit code page 1251 and the fields\n"),
              std::string::npos)
        << run.err;
}

// Import writes what it is given, and says which of the films written check
// will name, in check's own words.
TEST(Import, NamesTheFilmsThatCheckWillName) {
    TTempFolder folder;
    std::string csv = kHeadings + kFilm + "\"Two\nlines\",Drama,France,1999,95\r\n" +
                      "Alpha,Drama,France,0,95\r\n";
    for (int i = 0; i < 10; ++i)
        csv += "Alpha,Drama,France,1999,0\r\n";
    WriteText(folder.Path() / "in.csv", csv);
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string in = "videoteka-films: " + ToUtf8(folder.Name("in.csv"));
    EXPECT_NE(run.err.find(in + ":3: warning: title: character 4 is byte 0x0A, which is no text\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(in + ":5: warning: year 0: no film has it\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(in + ":6: warning: running time 0 minutes: no film has it\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(in + ":14:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("... and 2 more\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("f.dat: warning: videoteka-films check will name 12 films written here"),
              std::string::npos)
        << run.err;
    const TToolRun check = RunTool({u"check", folder.Name("f.dat")});
    EXPECT_NE(check.out.find("f.dat: 12 records with problems"), std::string::npos) << check.out;
}

// ---- Numbers in words ----

struct TPluralCase {
    TLanguage language;
    const char* number;
    std::string said;
};

class PluralForm : public testing::TestWithParam<TPluralCase> {};

TEST_P(PluralForm, GoesWithItsNumber) {
    const TMessages messages(GetParam().language);
    EXPECT_EQ(messages.Say(TText::NotWritten, {"in.csv", GetParam().number}), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, PluralForm,
    testing::Values(
        TPluralCase{TLanguage::English, "1", "in.csv: 1 error; the film file is not written"},
        TPluralCase{TLanguage::English, "2", "in.csv: 2 errors; the film file is not written"},
        TPluralCase{TLanguage::English, "0", "in.csv: 0 errors; the film file is not written"},
        TPluralCase{TLanguage::English, "101", "in.csv: 101 errors; the film file is not written"},
        TPluralCase{TLanguage::Russian, "1", "in.csv: 1 ошибка; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "2", "in.csv: 2 ошибки; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "4", "in.csv: 4 ошибки; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "5", "in.csv: 5 ошибок; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "11", "in.csv: 11 ошибок; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "12", "in.csv: 12 ошибок; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "21", "in.csv: 21 ошибка; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "22", "in.csv: 22 ошибки; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "111", "in.csv: 111 ошибок; файл фильмов не записан"},
        TPluralCase{TLanguage::Russian, "1000000001",
                    "in.csv: 1000000001 ошибка; файл фильмов не записан"}),
    [](const auto& info) {
        return std::string(info.param.language == TLanguage::English ? "English" : "Russian") +
               info.param.number;
    });

TEST(PluralForm, ReadsAsAPersonWouldWriteIt) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "f.dat", Joined(BytesOf(kFilmA), {1}));
    const TToolRun english = RunTool({u"check", folder.Name("f.dat")});
    EXPECT_NE(english.out.find("f.dat: 1 whole record\n"), std::string::npos) << english.out;
    EXPECT_NE(english.out.find("f.dat: 1 byte after the last whole record"), std::string::npos)
        << english.out;
    const TToolRun russian = RunTool({u"check", folder.Name("f.dat")}, TLanguage::Russian);
    EXPECT_NE(russian.out.find("f.dat: 1 целая запись\n"), std::string::npos) << russian.out;
    EXPECT_NE(russian.out.find("f.dat: после последней целой записи 1 байт: часть записи"),
              std::string::npos)
        << russian.out;
}

TEST(PluralForm, LanguagesAreTakenInTheUsersOrder) {
    EXPECT_EQ(LanguageOf(std::vector<std::string>{"de", "ru", "en"}), TLanguage::Russian);
    EXPECT_EQ(LanguageOf(std::vector<std::string>{"en", "ru"}), TLanguage::English);
    EXPECT_EQ(LanguageOf(std::vector<std::string>{"fr"}), TLanguage::English);
}

// ---- Several processors give what one gives ----

// Films of every kind export knows (plain, quoted, marked, Cyrillic, bytes
// of every value, a length byte past its field), enough of them to fill
// blocks and cross their boundaries, and a part of a record at the end.
TBytes FilmsOfEveryKind(std::size_t count, std::size_t tail) {
    std::mt19937_64 random(count);
    TBytes bytes = RandomFilms(random, count);
    const std::vector<TFilmRecord> tricky = TrickyFilms();
    for (std::size_t i = 0; i < count; i += 97)
        std::memcpy(bytes.data() + i * FilmRecordSize, tricky[i % tricky.size()].Bytes(),
                    FilmRecordSize);
    if (count > 3)
        bytes[3 * FilmRecordSize] = 200; // a title's length byte beyond its field
    bytes.insert(bytes.end(), tail, 0x41);
    return bytes;
}

struct TManyCase {
    std::size_t films;
    std::size_t tail;
};

class ExportOnProcessors : public testing::TestWithParam<TManyCase> {};

TEST_P(ExportOnProcessors, GivesTheBytesAndMessagesOfOne) {
    const TManyCase& c = GetParam();
    TTempFolder folder;
    WriteBytes(folder.Path() / "f.dat", FilmsOfEveryKind(c.films, c.tail));
    for (const std::vector<std::u16string>& options :
         {std::vector<std::u16string>{}, {u"--code-page", u"1251"}, {u"--excel"}}) {
        std::vector<std::u16string> toStream = {u"export", folder.Name("f.dat")};
        toStream.insert(toStream.end(), options.begin(), options.end());
        const TToolRun one = RunTool(toStream);
        ASSERT_EQ(one.status, 0) << one.err;
        for (const unsigned processors : {2u, 3u, 16u}) {
            const TToolRun many = RunTool(toStream, TLanguage::English, 2026, {}, processors);
            EXPECT_EQ(many.status, one.status);
            EXPECT_TRUE(many.out == one.out) << processors << " processors";
            EXPECT_EQ(many.err, one.err);
            std::vector<std::u16string> toFile = toStream;
            toFile.insert(toFile.end(), {u"-o", folder.Name("out.csv"), u"--force"});
            const TToolRun file = RunTool(toFile, TLanguage::English, 2026, {}, processors);
            EXPECT_EQ(file.status, 0) << file.err;
            EXPECT_TRUE(ReadText(folder.Path() / "out.csv") == one.out);
        }
    }
}

constexpr std::size_t kBlock = 4096;
INSTANTIATE_TEST_SUITE_P(Sizes, ExportOnProcessors,
                         testing::Values(TManyCase{0, 0}, TManyCase{0, 5}, TManyCase{1, 0},
                                         TManyCase{kBlock - 1, 0}, TManyCase{kBlock, 67},
                                         TManyCase{kBlock + 1, 0}, TManyCase{11 * kBlock + 7, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.films) + "FilmsAnd" +
                                    std::to_string(info.param.tail) + "Bytes";
                         });

// A read or a write that fails at any block, on one processor or many: the
// same output up to it, the same failure told, and no CSV left behind.
TEST(ExportOnProcessors, FailsAtAnyBlockAsOneDoes) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "f.dat", FilmsOfEveryKind(5 * kBlock + 3, 2));
    const std::vector<std::u16string> toStream = {u"export", folder.Name("f.dat")};
    for (const os::TSysCall call : {os::TSysCall::Read, os::TSysCall::Write}) {
        for (int nth = 1; nth <= 7; ++nth) {
            SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + ", the " +
                         std::to_string(nth) + "th");
            std::vector<TToolRun> runs;
            for (const unsigned processors : {1u, 4u}) {
                TInjectedFaults faults({{call, nth, os::TSysFault::DeviceError}});
                runs.push_back(RunTool(toStream, TLanguage::English, 2026, {}, processors));
                std::vector<std::u16string> toFile = toStream;
                toFile.insert(toFile.end(), {u"-o", folder.Name("out.csv")});
                const TToolRun file = RunTool(toFile, TLanguage::English, 2026, {}, processors);
                if (file.status != 0) {
                    EXPECT_FALSE(fs::exists(folder.Path() / "out.csv"));
                }
                fs::remove(folder.Path() / "out.csv");
            }
            EXPECT_EQ(runs[1].status, runs[0].status);
            EXPECT_TRUE(runs[1].out == runs[0].out);
            EXPECT_EQ(runs[1].err, runs[0].err);
        }
    }
}

} // namespace
