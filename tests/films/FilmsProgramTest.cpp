// The program as it ships, started as a separate process: its command line
// (file names in any script, which on Windows only the UTF-16 command line
// holds), its exit status, its standard streams and its language.

#include "tests/films/FilmsToolTesting.h"

#include "filmfile/TAnsiCodePage.h"
#include "films/TMessages.h"
#include "os/Files.h"
#include "os/Process.h"
#include "text/Utf8.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;

// The program is built beside this test.
fs::path Program() {
#ifdef _WIN32
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / "videoteka-films.exe";
#else
    return fs::read_symlink("/proc/self/exe").parent_path() / "videoteka-films";
#endif
}

// A name in the folder from UTF-8: a std::string path would be taken in the
// ANSI code page on Windows.
std::u16string NameIn(const TTempFolder& folder, const std::string& utf8) {
    return (folder.Path() / fs::path(U16(utf8))).u16string();
}

// Through the program's own file layer: the C++ library's streams of the
// Windows cross-build cannot open every name that Windows can.
void WriteNamed(const std::u16string& name, const TBytes& bytes) {
    os::TFile file;
    ASSERT_EQ(os::CreateNewFile(name, file), ioOk);
    EXPECT_EQ(os::WriteAt(file.Handle(), 0, bytes.data(), bytes.size()).code, ioOk);
    EXPECT_EQ(file.Close(), ioOk);
}

TBytes ReadNamed(const std::u16string& name) {
    os::TFile file;
    if (os::OpenForReading(name, os::TToRead::AnyFile, file) != ioOk)
        return {};
    TBytes bytes(1 << 20);
    // What could be read is what the test compares.
    bytes.resize(os::ReadNext(file.Handle(), bytes.data(), bytes.size()).value);
    return bytes;
}

// Runs the program with these arguments, its standard input from `input`
// (nothing when empty) and its output and errors into files of the folder;
// `environment` adds to or replaces the variables it inherits.
TToolRun RunProgram(const TTempFolder& folder, const std::vector<std::u16string>& arguments,
                    const fs::path& input = {}, const std::vector<std::string>& environment = {}) {
    const fs::path out = folder.Path() / "program.out";
    const fs::path err = folder.Path() / "program.err";
    TToolRun run;
#ifdef _WIN32
    (void)environment;
    // Quoted as CommandLineToArgvW takes it apart.
    std::wstring line = L"\"" + Program().wstring() + L"\"";
    for (const std::u16string& argument : arguments) {
        line += L" \"";
        std::size_t slashes = 0;
        for (const char16_t c : argument) {
            if (c == u'\\') {
                ++slashes;
                continue;
            }
            line.append(c == u'"' ? 2 * slashes + 1 : slashes, L'\\');
            slashes = 0;
            line += static_cast<wchar_t>(c);
        }
        line.append(2 * slashes, L'\\');
        line += L"\"";
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const auto open = [&](const fs::path& path, bool write) {
        return CreateFileW(path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE in = open(input.empty() ? fs::path(L"NUL") : input, false);
    const HANDLE outFile = open(out, true);
    const HANDLE errFile = open(err, true);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = outFile;
    start.hStdError = errFile;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(in);
    CloseHandle(outFile);
    CloseHandle(errFile);
#else
    const std::string program = Program().string();
    std::vector<std::string> words = {program};
    for (const std::u16string& argument : arguments)
        words.push_back(ToUtf8(argument));
    const std::vector<char*> argv = NullEnded(words);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string v = *variable;
        bool replaced = false;
        for (const std::string& given : environment)
            replaced =
                replaced || v.substr(0, v.find('=') + 1) == given.substr(0, given.find('=') + 1);
        if (!replaced)
            variables.push_back(v);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    const std::vector<char*> envp = NullEnded(variables);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.empty() ? "/dev/null" : input.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&files);
#endif
    run.out = ReadText(out);
    run.err = ReadText(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

TEST(FilmsProgram, TakesFileNamesInAnyScript) {
    TTempFolder folder;
    std::mt19937_64 random(25);
    const TBytes films = RandomFilms(random, 50);
    WriteNamed(NameIn(folder, "фильмы «Ёж».dat"), films);
    const TToolRun out = RunProgram(
        folder, {u"export", NameIn(folder, "фильмы «Ёж».dat"), u"-o", NameIn(folder, "выход.csv")});
    ASSERT_EQ(out.status, 0) << out.err;
    const TToolRun in = RunProgram(folder, {u"import", NameIn(folder, "выход.csv"), u"-o",
                                            NameIn(folder, "Ελληνικά 日本.dat")});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(ReadNamed(NameIn(folder, "Ελληνικά 日本.dat")), films);
}

TEST(FilmsProgram, WritesWhatTheToolWritesToItsStandardOutput) {
    TTempFolder folder;
    std::mt19937_64 random(25);
    WriteBytes(folder.Path() / "films.dat", RandomFilms(random, 50));
    const TToolRun program = RunProgram(folder, {u"export", folder.Name("films.dat")});
    const TToolRun tool = RunTool({u"export", folder.Name("films.dat")});
    EXPECT_EQ(program.status, 0);
    EXPECT_EQ(program.out, tool.out);
    EXPECT_EQ(program.err, "");
}

TEST(FilmsProgram, ReadsItsStandardInput) {
    TTempFolder folder;
    const std::string csv = "Название,Жанр,Страна,Год,Мин.\nAlpha,Drama,France,1999,95\n";
    WriteText(folder.Path() / "in.csv", csv);
    const TToolRun run = RunProgram(folder, {u"import", u"-", u"-o", folder.Name("f.dat")},
                                    folder.Path() / "in.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat").size(), FilmRecordSize);
}

#ifndef _WIN32
// Ctrl-C or a request to end, while films are already in the file: taken
// back as after any failure, and said.
struct TInterruptCase {
    const char* name;
    bool append;
    int signal;
};

void PrintTo(const TInterruptCase& c, std::ostream* out) {
    *out << c.name;
}

class InterruptedImport : public testing::TestWithParam<TInterruptCase> {};

TEST_P(InterruptedImport, TakesBackWhatItWroteAndSaysSo) {
    const TInterruptCase& c = GetParam();
    TTempFolder folder;
    const TBytes before = BytesOf({kFilmA, kFilmB});
    if (c.append)
        WriteBytes(folder.Path() / "films.dat", before);
    // More than the program reads at once (1 MiB) and more rows than it
    // writes at once, so that some are in the file while it waits for the
    // rest; the pipe stays open until then.
    std::string csv = "Название,Жанр,Страна,Год,Мин.\r\n";
    for (int i = 0; i < 100000; ++i)
        csv += "Film " + std::to_string(i) + ",Drama,France,1999,95\r\n";
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    // A program that ends early must fail the test, not end it.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string program = Program().string();
    const std::string output = (folder.Path() / "films.dat").string();
    const std::string err = (folder.Path() / "program.err").string();
    std::vector<std::string> words = {program, "import", "-", "-o", output};
    if (c.append)
        words.push_back("--append");
    const std::vector<char*> argv = NullEnded(words);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, input[0], 0);
    posix_spawn_file_actions_addclose(&files, input[1]);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    ::close(input[0]);
    ASSERT_EQ(::write(input[1], csv.data(), csv.size()), static_cast<ssize_t>(csv.size()));
    // Where the films go before they count: the file itself, or the
    // temporary one beside it.
    const fs::path written =
        c.append ? folder.Path() / "films.dat" : folder.Path() / "films.dat.1.tmp";
    const auto grown = [&] {
        std::error_code error;
        return fs::file_size(written, error) >
                   before.size() * (c.append ? 1 : 0) + 4096 * FilmRecordSize - 1 &&
               !error;
    };
    for (int waited = 0; waited < 60000 && !grown(); waited += 10)
        ::usleep(10000);
    EXPECT_TRUE(grown()) << "no films were written before the interrupt";
    ::kill(child, c.signal);
    // A program that goes on waiting for input after the interrupt fails
    // the test rather than hanging it.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 60000 && ended == 0; waited += 10) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0)
            ::usleep(10000);
    }
    ::close(input[1]);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "still running a minute after the interrupt";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadText(err).find("interrupted"), std::string::npos) << ReadText(err);
    fs::remove(err);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        left.insert(entry.path().filename().string());
    if (c.append) {
        EXPECT_EQ(left, std::set<std::string>{"films.dat"});
        EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), before);
    } else {
        EXPECT_EQ(left, std::set<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedImport,
                         testing::Values(TInterruptCase{"AppendByCtrlC", true, SIGINT},
                                         TInterruptCase{"AppendEnded", true, SIGTERM},
                                         TInterruptCase{"NewByCtrlC", false, SIGINT},
                                         TInterruptCase{"NewHungUp", false, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe whose reader has gone, as `| head -1` leaves it: the write fails
// and is said, as a full disk is, rather than the program being ended by
// the signal the system sends with it.
struct TClosedPipeCase {
    const char* name;
    std::vector<std::string> arguments; // after the program's name; FILMS for the film file
};

void PrintTo(const TClosedPipeCase& c, std::ostream* out) {
    *out << c.name;
}

class IntoAClosedPipe : public testing::TestWithParam<TClosedPipeCase> {};

TEST_P(IntoAClosedPipe, FailsAndSaysSo) {
    TTempFolder folder;
    // Part of a record at the end, which a repair would cut.
    TBytes films = BytesOf({kFilmA, kFilmB});
    films.push_back(7);
    WriteBytes(folder.Path() / "films.dat", films);
    const std::string program = Program().string();
    const std::string err = (folder.Path() / "program.err").string();
    std::vector<std::string> words = {program};
    for (const std::string& argument : GetParam().arguments)
        words.push_back(argument == "FILMS" ? (folder.Path() / "films.dat").string() : argument);
    const std::vector<char*> argv = NullEnded(words);
    std::vector<std::string> variables = {"LC_ALL=C", "LANGUAGE="};
    const std::vector<char*> envp = NullEnded(variables);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    ::close(output[0]); // the reader is gone before the first write
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, output[1], 1);
    posix_spawn_file_actions_addclose(&files, output[1]);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Started as a shell starts it, whatever this process ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    ::close(output[1]);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadText(err), "videoteka-films: standard output: I/O error 109\n");
    // Nothing was repaired that nobody heard of.
    EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), films);
    EXPECT_FALSE(fs::exists(folder.Path() / "films.dat.partial"));
}

INSTANTIATE_TEST_SUITE_P(Commands, IntoAClosedPipe,
                         testing::Values(TClosedPipeCase{"Export", {"export", "FILMS"}},
                                         TClosedPipeCase{"CheckWithRepair",
                                                         {"check", "FILMS", "--repair"}},
                                         TClosedPipeCase{"Help", {"--help"}}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

TEST(FilmsProgram, EndsWithAStatusForEachOutcome) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "zero.dat", BytesOf(kZeroFilm));
    WriteBytes(folder.Path() / "empty.dat", {});
    EXPECT_EQ(RunProgram(folder, {u"check", folder.Name("empty.dat")}).status, 0);
    EXPECT_EQ(RunProgram(folder, {u"check", folder.Name("zero.dat")}).status, 1);
    const TToolRun missing = RunProgram(folder, {u"export", folder.Name("missing.dat")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("videoteka-films: ", 0), 0u) << missing.err;
    EXPECT_EQ(RunProgram(folder, {u"export"}).status, 2);
    const TToolRun help = RunProgram(folder, {u"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, RunTool({u"--help"}, LanguageOf(os::UserLanguages())).out);
}

// Messages are in the language the user's settings name, which the program
// reads as this test does.
TEST(FilmsProgram, SpeaksTheUsersLanguage) {
    TTempFolder folder;
    const TToolRun run = RunProgram(folder, {u"expert"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, RunTool({u"expert"}, LanguageOf(os::UserLanguages())).err);
#ifndef _WIN32
    const TToolRun russian =
        RunProgram(folder, {u"expert"}, {}, {"LC_ALL=ru_RU.UTF-8", "LANGUAGE="});
    EXPECT_EQ(russian.err, RunTool({u"expert"}, TLanguage::Russian).err);
    const TToolRun english = RunProgram(
        folder, {u"expert"}, {}, {"LC_ALL=", "LC_MESSAGES=C", "LANG=ru_RU.UTF-8", "LANGUAGE="});
    EXPECT_EQ(english.err, RunTool({u"expert"}, TLanguage::English).err);
#endif
}

#ifndef _WIN32
// LANGUAGE, the user's list of languages by preference, goes before the
// locale, as gettext has it, but not in the untranslated C locale.
struct TLanguageCase {
    const char* name;
    std::vector<std::string> environment;
    TLanguage language;
};

void PrintTo(const TLanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class LanguageVariable : public testing::TestWithParam<TLanguageCase> {};

TEST_P(LanguageVariable, IsHonouredAsGettextHonoursIt) {
    TTempFolder folder;
    // Each of the four once: the case's setting, or none.
    std::vector<std::string> environment;
    for (const std::string name : {"LC_ALL=", "LC_MESSAGES=", "LANG=", "LANGUAGE="}) {
        std::string variable = name;
        for (const std::string& given : GetParam().environment)
            if (given.rfind(name, 0) == 0)
                variable = given;
        environment.push_back(variable);
    }
    const TToolRun run = RunProgram(folder, {u"expert"}, {}, environment);
    EXPECT_EQ(run.err, RunTool({u"expert"}, GetParam().language).err);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LanguageVariable,
    testing::Values(
        TLanguageCase{"LocaleAlone", {"LANG=ru_RU.UTF-8"}, TLanguage::Russian},
        TLanguageCase{"BeforeTheLocale", {"LANG=ru_RU.UTF-8", "LANGUAGE=en"}, TLanguage::English},
        TLanguageCase{"FirstLanguageTheToolSpeaks",
                      {"LC_ALL=en_US.UTF-8", "LANGUAGE=de:ru_RU:en"},
                      TLanguage::Russian},
        TLanguageCase{
            "NoneTheToolSpeaks", {"LANG=ru_RU.UTF-8", "LANGUAGE=de:fr"}, TLanguage::Russian},
        TLanguageCase{"NotInTheCLocale", {"LC_ALL=C", "LANGUAGE=ru"}, TLanguage::English},
        TLanguageCase{"NotWithoutALocale", {"LANGUAGE=ru"}, TLanguage::English}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// By default the program reads texts in the window's code page: the
// system's ANSI code page, or 1251 where there is none.
TEST(FilmsProgram, ReadsTextsInTheWindowsCodePage) {
    const char* expected = std::getenv("VIDEOTEKA_EXPECTED_ANSI_CODE_PAGE");
    if (expected == nullptr)
        GTEST_SKIP() << "VIDEOTEKA_EXPECTED_ANSI_CODE_PAGE is not set";
    TTempFolder folder;
    TFilmRecord film{};
    film.Title.Length = 1;
    film.Title.Chars[0] = 0xC0; // А in 1251, À in 1252
    WriteBytes(folder.Path() / "films.dat", BytesOf(film));
    const TToolRun run = RunProgram(folder, {u"export", folder.Name("films.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::u16string title(1, TAnsiCodePage(std::stoul(expected)).Decode(0xC0));
    EXPECT_NE(run.out.find(std::string("\r\n") + ToUtf8(title) + ",,,0,0\r\n"), std::string::npos)
        << run.out;
}

// The run under wine says which language its locale sets; by hand there is
// nothing to hold the answer against.
TEST(UserLanguage, IsTheOneThisRunWasSetUpWith) {
    const char* expected = std::getenv("VIDEOTEKA_EXPECTED_LANGUAGE");
    if (expected == nullptr)
        GTEST_SKIP() << "VIDEOTEKA_EXPECTED_LANGUAGE is not set";
    EXPECT_EQ(os::UserLanguages().back(), expected);
}

} // namespace

#ifdef _WIN32
namespace {

// A Windows console shows UTF-16; the same text as UTF-8 bytes would show
// as one character per byte unless its code page happened to be UTF-8.
TEST(Console, ShowsRussianTextWhateverItsCodePage) {
    // Wine draws its consoles in X windows, and without a screen to draw on
    // it hands out a console that takes no text.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr &&
        GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
        GTEST_SKIP() << "wine has no X display for a console";
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    SetConsoleOutputCP(1252);
    const COORD origin{0, 0};
    SetConsoleCursorPosition(console, origin);
    const std::string text = "Фильмы: Ёж, «Броненосец» — 1925";
    EXPECT_EQ(os::WriteText(reinterpret_cast<os::FileHandle>(console), text), ioOk);
    std::wstring shown(FromUtf8(text).size(), L' ');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(shown.size()),
                                            origin, &read));
    shown.resize(read);
    EXPECT_EQ(ToUtf8(std::u16string(shown.begin(), shown.end())), text);
    CloseHandle(console);
    FreeConsole();
}

} // namespace
#endif
