// The film tool with a real spreadsheet program: LibreOffice Calc, run
// headless, opens the tool's CSV with its default settings (as a
// double-click does: no column is told to be text) and saves it again as
// CSV, as a Russian-language spreadsheet's CSV in code page 1251 with ";",
// as "Unicode text" (UTF-16 and tabs) or as UTF-8; the tool imports each to
// the very films it exported. The mark rule is held to what the spreadsheet
// reads as values, in Russian and in English, over a generated set of
// value-shaped texts. Each run of the spreadsheet has its own profile in the
// test's own folder, so that runs side by side share nothing.

#include "tests/films/CsvTesting.h"
#include "tests/films/FilmsToolTesting.h"
#include "tests/films/ValueShapedTexts.h"

#include "filmfile/FilmEncoding.h"
#include "filmfile/TFilmRecord.h"
#include "films/SpreadsheetMark.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Converts the files as LibreOffice's CSV filter does, in one run: read
// with the options `in`, saved with `out` (separator, quote, character set,
// first line: 44 ",", 59 ";", 9 tab; 76 UTF-8, 34 code page 1251, 65535
// UTF-16), in the locale given, into the folder's "saved"; the files saved.
std::vector<fs::path> ThroughLibreOffice(const TTempFolder& folder,
                                         const std::vector<fs::path>& files, const char* in,
                                         const char* out, const char* locale) {
    const fs::path saved = folder.Path() / "saved";
    fs::create_directories(saved);
    std::vector<std::string> words = {VIDEOTEKA_SOFFICE,
                                      "-env:UserInstallation=file://" +
                                          (folder.Path() / "profile").string(),
                                      "--headless",
                                      "--norestore",
                                      "--convert-to",
                                      std::string("csv:Text - txt - csv (StarCalc):") + out,
                                      std::string("--infilter=CSV:") + in,
                                      "--outdir",
                                      saved.string()};
    for (const fs::path& file : files)
        words.push_back(file.string());
    const std::vector<char*> argv = NullEnded(words);
    std::vector<std::string> variables = {"HOME=" + folder.Path().string(), "PATH=/usr/bin:/bin",
                                          std::string("LANG=") + locale,
                                          std::string("LC_ALL=") + locale};
    const std::vector<char*> envp = NullEnded(variables);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder.Path() / "soffice.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "soffice: " << status;
    std::vector<fs::path> result;
    for (const fs::path& file : files) {
        result.push_back(saved / file.filename().replace_extension(".csv"));
        EXPECT_TRUE(fs::exists(result.back())) << result.back();
    }
    return result;
}

// The films exported by the tool in the code page given, as `options` says.
fs::path Exported(const TTempFolder& folder, const TBytes& films, unsigned codePage,
                  const std::vector<std::u16string>& options, const std::string& name) {
    const std::string file = fs::path(name).stem().string() + ".dat";
    WriteBytes(folder.Path() / file, films);
    std::vector<std::u16string> arguments = {u"export",      folder.Name(file),
                                             u"-o",          folder.Name(name),
                                             u"--code-page", U16(std::to_string(codePage))};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const TToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return folder.Path() / name;
}

// The tricky films exported by the tool, as `options` says.
fs::path Exported(const TTempFolder& folder, const std::vector<std::u16string>& options,
                  const std::string& name) {
    return Exported(folder, BytesOf(TrickyFilms()), 1251, options, name);
}

TBytes Imported(const TTempFolder& folder, const fs::path& csv, unsigned codePage = 1251) {
    const fs::path films = folder.Path() / (csv.stem().string() + "-back.dat");
    const TToolRun run = RunTool({u"import", csv.u16string(), u"-o", films.u16string(),
                                  u"--code-page", U16(std::to_string(codePage)), u"--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadBytes(films);
}

// The CSV with the marks taken off, as another program would write it.
std::string Unmarked(const fs::path& csv, char separator) {
    TCsvRows rows = ReadCsv(ReadText(csv)).rows;
    for (auto& row : rows)
        for (std::string& field : row)
            field = std::string(WithoutMark(field));
    return Written(rows, separator);
}

struct TRoundTripCase {
    const char* name;
    bool excel;
    const char* locale;
};

void PrintTo(const TRoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class ThroughASpreadsheet : public testing::TestWithParam<TRoundTripCase> {};

// Export, open in the spreadsheet, save as CSV, import: the same films. The
// same texts without their marks come back changed, which shows that the
// spreadsheet read them with its defaults, as a user's would.
TEST_P(ThroughASpreadsheet, NoFilmIsChanged) {
    const TRoundTripCase& c = GetParam();
    TTempFolder folder;
    const fs::path marked =
        c.excel ? Exported(folder, {u"--excel"}, "marked.csv") : Exported(folder, {}, "marked.csv");
    const std::string unmarked = Unmarked(marked, c.excel ? ';' : ',');
    ASSERT_FALSE(unmarked.empty());
    WriteText(folder.Path() / "unmarked.csv", unmarked);
    const char* const options = c.excel ? "59,34,76,1" : "44,34,76,1";
    const std::vector<fs::path> saved = ThroughLibreOffice(
        folder, {marked, folder.Path() / "unmarked.csv"}, options, options, c.locale);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(Imported(folder, saved[0]), BytesOf(TrickyFilms()));
    EXPECT_NE(Imported(folder, saved[1]), BytesOf(TrickyFilms()));
}

INSTANTIATE_TEST_SUITE_P(Exports, ThroughASpreadsheet,
                         testing::Values(TRoundTripCase{"Csv", false, "en_US.UTF-8"},
                                         TRoundTripCase{"CsvInRussian", false, "ru_RU.UTF-8"},
                                         TRoundTripCase{"Excel", true, "en_US.UTF-8"},
                                         TRoundTripCase{"ExcelInRussian", true, "ru_RU.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TFormatCase {
    const char* name;
    const char* options; // of LibreOffice's CSV filter, to save
};

void PrintTo(const TFormatCase& c, std::ostream* out) {
    *out << c.name;
}

class SavedBySpreadsheet : public testing::TestWithParam<TFormatCase> {};

// Each format a spreadsheet saves in imports to the films the tool's own
// UTF-8 CSV imports to.
TEST_P(SavedBySpreadsheet, ImportsToTheSameFilmsAsTheUtf8Original) {
    TTempFolder folder;
    const fs::path original = Exported(folder, {}, "films.csv");
    const TBytes films = Imported(folder, original);
    ASSERT_EQ(films, BytesOf(TrickyFilms()));
    const std::vector<fs::path> saved =
        ThroughLibreOffice(folder, {original}, "44,34,76,1", GetParam().options, "ru_RU.UTF-8");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(Imported(folder, saved[0]), films);
}

INSTANTIATE_TEST_SUITE_P(Formats, SavedBySpreadsheet,
                         testing::Values(TFormatCase{"CodePageWithSemicolons", "59,34,34,1"},
                                         TFormatCase{"CodePageWithCommas", "44,34,34,1"},
                                         TFormatCase{"UnicodeText", "9,34,65535,1"},
                                         TFormatCase{"Utf8WithSemicolons", "59,34,76,1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The mark rule against the spreadsheet's own reading ----

// Films titled with the texts, each text in the first of the code pages
// that has its characters and room for it; a text no film's title can hold
// is left out, as no export writes it.
struct TTitledFilms {
    unsigned codePage;
    std::vector<std::string> titles;
    std::vector<TFilmRecord> films;
};

std::vector<TTitledFilms> Titled(const std::vector<std::string>& texts) {
    std::vector<TTitledFilms> sets = {{1251, {}, {}}, {1252, {}, {}}};
    for (const std::string& text : texts)
        for (TTitledFilms& set : sets) {
            TFilmRecord film{};
            const TCodePageEncoder encoder{TAnsiCodePage(set.codePage)};
            if (EncodeFilmText(std::string_view(text), 0, encoder, false, film).fault !=
                TFieldFault::None)
                continue;
            EncodeFilmText(std::string_view("drama"), 1, encoder, false, film);
            film.Year.Set(1941);
            film.Duration.Set(90);
            set.titles.push_back(text);
            set.films.push_back(film);
            break;
        }
    return sets;
}

// The titles of a CSV's films, after its row of headings.
std::vector<std::string> Titles(const std::string& csv) {
    std::vector<std::string> titles;
    const TCsvRows rows = ReadCsv(csv).rows;
    for (std::size_t i = 1; i < rows.size(); ++i)
        titles.push_back(rows[i].empty() ? std::string() : rows[i][0]);
    return titles;
}

struct TLocaleCase {
    const char* name;
    const char* locale;
};

void PrintTo(const TLocaleCase& c, std::ostream* out) {
    *out << c.name;
}

class MarkRule : public testing::TestWithParam<TLocaleCase> {};

// Every text shaped as a value, marked by export, comes back through the
// spreadsheet and import as it was; unmarked, as another program would
// write it, what the spreadsheet changes is what the rule marks, and the
// ordinary titles, which the rule leaves unmarked, come back as they were.
TEST_P(MarkRule, KeepsEveryTextTheSpreadsheetReadsAsAValue) {
    const std::vector<std::string> ordinary = OrdinaryTitles();
    std::vector<std::string> texts = ValueShapedTexts();
    texts.insert(texts.end(), ordinary.begin(), ordinary.end());
    const std::vector<TTitledFilms> sets = Titled(texts);
    ASSERT_GT(sets[0].titles.size() + sets[1].titles.size(), texts.size() * 9 / 10);
    for (const std::string& title : ordinary)
        EXPECT_FALSE(NeedsMark(title)) << title;
    TTempFolder folder;
    for (const bool excel : {false, true}) {
        const char separator = excel ? ';' : ',';
        const std::string mode = excel ? "excel" : "csv";
        std::vector<fs::path> files;
        for (const TTitledFilms& set : sets) {
            const std::string name = mode + "-" + std::to_string(set.codePage);
            const fs::path marked = Exported(folder, BytesOf(set.films), set.codePage,
                                             excel ? std::vector<std::u16string>{u"--excel"}
                                                   : std::vector<std::u16string>{},
                                             name + ".csv");
            WriteText(folder.Path() / (name + "-unmarked.csv"), Unmarked(marked, separator));
            files.push_back(marked);
            files.push_back(folder.Path() / (name + "-unmarked.csv"));
        }
        const char* const options = excel ? "59,34,76,1" : "44,34,76,1";
        const std::vector<fs::path> saved =
            ThroughLibreOffice(folder, files, options, options, GetParam().locale);
        ASSERT_EQ(saved.size(), 2 * sets.size());
        std::size_t readAsValues = 0;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const TTitledFilms& set = sets[s];
            const std::vector<std::string> back = Titles(ReadText(saved[2 * s]));
            const std::vector<std::string> unmarked = Titles(ReadText(saved[2 * s + 1]));
            ASSERT_EQ(back.size(), set.titles.size()) << saved[2 * s];
            ASSERT_EQ(unmarked.size(), set.titles.size()) << saved[2 * s + 1];
            for (std::size_t i = 0; i < set.titles.size(); ++i) {
                const std::string& title = set.titles[i];
                EXPECT_EQ(WithoutMark(back[i]), title) << mode << ": marked " << NeedsMark(title);
                if (unmarked[i] != title) {
                    ++readAsValues;
                    EXPECT_TRUE(NeedsMark(title))
                        << mode << ": \"" << title << "\" read as \"" << unmarked[i] << '"';
                }
            }
            for (const std::string& title : ordinary) {
                const auto at = std::find(set.titles.begin(), set.titles.end(), title);
                if (at != set.titles.end()) {
                    EXPECT_EQ(unmarked[at - set.titles.begin()], title) << mode;
                }
            }
            EXPECT_EQ(Imported(folder, saved[2 * s], set.codePage), BytesOf(set.films))
                << mode << " " << set.codePage;
        }
        // The spreadsheet did read the unmarked texts with its defaults.
        EXPECT_GT(readAsValues, texts.size() / 10) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, MarkRule,
                         testing::Values(TLocaleCase{"English", "en_US.UTF-8"},
                                         TLocaleCase{"Russian", "ru_RU.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
