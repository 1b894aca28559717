// The film tool from Explorer's Send to menu: each file chosen becomes a new
// file beside it under a name nothing has yet, in the very bytes the tool
// writes when asked by hand, and the window's text says where it is or, in
// the tool's own words, why nothing was made.

#include "tests/films/FilmsToolTesting.h"

#include "films/SendTo.h"
#include "films/TMessages.h"
#include "os/Faults.h"
#include "text/Utf8.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One call of FreeNameBeside: the source's path, the extension the new file gets, the full paths
// that count as taken, and the path expected back, all in UTF-8.
struct TNameCase {
    const char* source;
    const char* extension;
    std::vector<const char*> taken;
    const char* made;
};

// Only the last extension of the leaf is replaced, so a.b.dat gives a.b.csv. A dot in a folder's
// name or at the very start of the leaf begins no extension: /f.d/films and /f/.films just gain
// .csv.
const TNameCase kNameCases[] = {
    {"/f/Мои фильмы.dat", ".csv", {}, "/f/Мои фильмы.csv"},
    {"/f/films.dat", ".csv", {"/f/films.csv"}, "/f/films (2).csv"},
    {"/f/films.dat", ".csv", {"/f/films.csv", "/f/films (2).csv"}, "/f/films (3).csv"},
    // Only the names taken count, not how many.
    {"/f/films.dat", ".csv", {"/f/films (2).csv"}, "/f/films.csv"},
    {"/f/films.csv", ".dat", {"/f/films.dat"}, "/f/films (2).dat"},
    {"/f/films", ".csv", {}, "/f/films.csv"},
    {"/f/a.b.dat", ".csv", {}, "/f/a.b.csv"},
    {"/f.d/films", ".csv", {}, "/f.d/films.csv"},
    {"/f/.films", ".csv", {}, "/f/.films.csv"},
#ifdef _WIN32
    {"C:\\f.d\\films", ".csv", {}, "C:\\f.d\\films.csv"},
    {"C:\\f\\films.dat", ".csv", {"C:\\f\\films.csv"}, "C:\\f\\films (2).csv"},
#endif
};

TEST(SendToNames, ANewFileTakesTheSourcesNameOrTheFirstFreeNumberAsExplorerNamesIt) {
    for (const TNameCase& c : kNameCases) {
        SCOPED_TRACE(c.source);
        std::set<std::u16string> taken;
        for (const char* name : c.taken)
            taken.insert(U16(name));
        // Names are looked up in the set and not on a disk, so a case may use any path. With
        // films.csv and films (2).csv in it, the first name the lambda turns down is films
        // (3).csv.
        const std::u16string made = FreeNameBeside(
            U16(c.source), U16(c.extension), [&](const std::u16string& name) { return taken.count(name) != 0; });
        EXPECT_EQ(ToUtf8(made), c.made);
    }
}

// What the tool said, each line as the window shows it: after a line
// break, without the program's name in front.
std::string ToolLines(const std::string& said) {
    const std::string program = "videoteka-films: ";
    std::string lines;
    // Each line of the input, the last one too, has to end in a line break, as the next one is
    // looked for just after it. The break moves from the end to the front: "videoteka-films: x\n"
    // becomes "\nx".
    for (std::size_t at = 0; at < said.size();) {
        const std::size_t end = said.find('\n', at);
        EXPECT_EQ(said.compare(at, program.size(), program), 0) << said;
        lines += '\n';
        lines.append(said, at + program.size(), end - at - program.size());
        at = end + 1;
    }
    return lines;
}

// A folder with a film file of Cyrillic films in it, named in Cyrillic:
// the tricky films but the one that import would warn of.
class SendTo : public testing::Test {
protected:
    void SetUp() override {
        std::vector<TFilmRecord> films = TrickyFilms();
        films.erase(films.begin() + kTrickyFilmWithALineBreak);
        // This is the only file in the folder when a test begins; the counts and lists of files in
        // the tests rest on that.
        WriteBytes(Path(kFilms), BytesOf(films));
    }

    // Goes through UTF-16 because Windows would read a narrow string in its own code page and
    // garble the Cyrillic names.
    fs::path Path(const std::string& leaf) const { return folder_.Path() / U16(leaf); }
    std::u16string Name(const std::string& leaf) const { return Path(leaf).u16string(); }
    std::string Shown(const std::string& leaf) const { return ToUtf8(Name(leaf)); }

    // What the tool writes when asked by hand: the CSV of export --excel,
    // the film file of import.
    TBytes ByHand(const std::vector<std::u16string>& arguments, const std::string& made) const {
        // The tool writes into a folder of its own here, so that its output neither takes a name
        // in folder_ nor adds to the files counted there.
        TTempFolder elsewhere;
        std::vector<std::u16string> command = arguments;
        command.insert(command.end(), {u"-o", (elsewhere.Path() / "made").u16string()});
        const TToolRun run = RunTool(command);
        EXPECT_EQ(run.status, 0) << run.err;
        // The comparison with the file SendFiles made is done here, so that file must exist before
        // the call, and a caller with no further use for the bytes may drop them.
        EXPECT_EQ(ReadBytes(Path(made)), ReadBytes(elsewhere.Path() / "made")) << made;
        return ReadBytes(elsewhere.Path() / "made");
    }

    static constexpr const char* kFilms = "Мои фильмы.dat";
    TTempFolder folder_;
    // Expected texts come from the same messages the window uses: the tests pin which message is
    // said and which path it names, not its wording.
    TMessages english_{TLanguage::English};
};

TEST_F(SendTo, AFilmFileBecomesATableBesideItAndASecondOneTakesTheNextFreeName) {
    const TBytes films = ReadBytes(Path(kFilms));
    const TSentFiles first = SendFiles({u"export", Name(kFilms)}, TLanguage::English, 2026);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.text, english_.Say(TText::SentToCsv, {Shown("Мои фильмы.csv")}));
    const TBytes csv = ByHand({u"export", u"--excel", Name(kFilms)}, "Мои фильмы.csv");

    // The same file again, in another language: the text changes with the language, while the
    // table must keep the same bytes and the first one must stay as it was.
    const TSentFiles second = SendFiles({u"export", Name(kFilms)}, TLanguage::Russian, 2026);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.text,
              TMessages(TLanguage::Russian).Say(TText::SentToCsv, {Shown("Мои фильмы (2).csv")}));
    EXPECT_EQ(ReadBytes(Path("Мои фильмы (2).csv")), csv);
    EXPECT_EQ(ReadBytes(Path("Мои фильмы.csv")), csv);
    EXPECT_EQ(ReadBytes(Path(kFilms)), films);
    // The film file and the two tables, with nothing else left behind.
    EXPECT_EQ(FilesIn(folder_.Path()).size(), 3u);
}

TEST_F(SendTo, ATableBecomesAFilmFileBesideItNeverOverTheFilmFileThere) {
    const TBytes films = ReadBytes(Path(kFilms));
    ASSERT_EQ(SendFiles({u"export", Name(kFilms)}, TLanguage::English, 2026).status, 0);
    // The table's own name with .dat is that of the film file it came from, so the new file has to
    // take number 2.
    const TSentFiles back =
        SendFiles({u"import", Name("Мои фильмы.csv")}, TLanguage::English, 2026);
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.text, english_.Say(TText::SentToFilms, {Shown("Мои фильмы (2).dat")}));
    ByHand({u"import", Name("Мои фильмы.csv")}, "Мои фильмы (2).dat");
    EXPECT_EQ(ReadBytes(Path(kFilms)), films);
}

TEST_F(SendTo, NothingMadeIsSaidInTheToolsOwnWordsForEachFileChosen) {
    // A film file sent as a table: the tool refuses it, and says why.
    const std::string made = Shown("Мои фильмы (2).dat");
    // The output has the name SendFiles will pick for this file, so that the tool's words come out
    // the same even where they name it.
    const TToolRun byHand = RunTool({u"import", u"-o", U16(made), u"--", Name(kFilms)});
    ASSERT_EQ(byHand.status, 1);
    // A refused import leaves no file. One left here would also take number 2 and change the name
    // picked below.
    ASSERT_EQ(FilesIn(folder_.Path()).size(), 1u);
    const std::string said = ToolLines(byHand.err);

    WriteText(Path("films.csv"), "a,b,c,d,e\r\nX,Y,Z,2000,90\r\n");
    const TSentFiles sent = SendFiles({u"import", Name(kFilms), Name("films.csv")},
                                      TLanguage::English, 2026);
    EXPECT_EQ(sent.status, 1);
    // The tool's lines follow the message directly, each bringing its own line break, and an empty
    // line parts one file's text from the next. The second file is still made after the first
    // fails, though the status stays 1.
    EXPECT_EQ(sent.text, english_.Say(TText::NothingMade, {Shown(kFilms)}) + said + "\n\n" +
                             english_.Say(TText::SentToFilms, {Shown("films.dat")}));
    EXPECT_EQ(FilesIn(folder_.Path()),
              (std::vector<std::string>{"films.csv", "films.dat", kFilms}));
}

TEST_F(SendTo, AFileInPlaceIsToldAsMadeWhateverTheToolFoundAmissAfter) {
    TToolRun byHand;
    {
        TTempFolder elsewhere;
        const TInjectedFaults faults({{os::TSysCall::SyncFolder, 1, os::TSysFault::DeviceError}});
        // This run by hand shows whether the fault reaches the tool at all on this system; a
        // status of 0 means it did not, and there is nothing to test.
        byHand = RunTool({u"export", u"--excel", Name(kFilms), u"-o",
                          (elsewhere.Path() / "made.csv").u16string()});
    }
    // Windows forces no folder.
    if (byHand.status == 0)
        GTEST_SKIP() << "the system forces no folder";
    ASSERT_EQ(byHand.status, 1);
    TSentFiles sent;
    {
        const TInjectedFaults faults({{os::TSysCall::SyncFolder, 1, os::TSysFault::DeviceError}});
        sent = SendFiles({u"export", Name(kFilms)}, TLanguage::English, 2026);
        // Asked while the faults are still in place: it shows that the status of 1 below goes with
        // the fault having struck.
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(sent.status, 1);
    const std::string made = english_.Say(TText::SentToCsv, {Shown("Мои фильмы.csv")});
    // The message that the file was made comes first, even though the status says something went
    // wrong.
    EXPECT_EQ(sent.text.substr(0, made.size()), made) << sent.text;
    std::string toolsLine(1, '\n');
    toolsLine += Shown("Мои фильмы.csv");
    toolsLine += ": ";
    // Only the start of the tool's line is looked for, the path and the colon; the words for the
    // fault after it are left open.
    EXPECT_NE(sent.text.find(toolsLine), std::string::npos) << sent.text;
    EXPECT_TRUE(fs::exists(Path("Мои фильмы.csv")));
}

TEST(SendToUsage, AnythingButACommandAndFilesIsToldHowTheMenuStartsIt) {
    const TMessages russian(TLanguage::Russian);
    // No arguments, a command without a file, and a first word that is neither export nor import,
    // be it a word or an option. All get status 2, apart from the 1 of a file that failed.
    for (const std::vector<std::u16string>& arguments :
         {std::vector<std::u16string>{}, {u"export"}, {u"check", u"/f/films.dat"},
          {u"--help", u"/f/films.dat"}}) {
        const TSentFiles sent = SendFiles(arguments, TLanguage::Russian, 2026);
        EXPECT_EQ(sent.status, 2);
        EXPECT_EQ(sent.text, russian.Say(TText::SendToUsage));
    }
}

} // namespace
