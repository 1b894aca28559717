/*
 * Runs the film tool inside the test process with its output caught in strings, makes film records
 * at random or from a fixed table, and carries text between files, UTF-8 and UTF-16. Tests turn
 * the films into a file, pass its path to the tool and compare what comes back. The random
 * generator belongs to the caller and moves on with each use, so the order of calls decides which
 * films a seed gives.
 */
#include "tests/films/FilmsToolTesting.h"

#include "filmfile/FilmEncoding.h"
#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TCodePageEncoder.h"
#include "films/TOutput.h"
#include "films/TStringOutput.h"
#include "os/Files.h"
#include "text/Utf8.h"

#include "tests/testing/FilmFileTesting.h"

#include <algorithm>

TToolRun RunTool(const std::vector<std::u16string>& arguments, TLanguage language, int thisYear,
                 const std::filesystem::path& input, unsigned processors) {
    TStringOutput out;
    TStringOutput err;
    os::TFile opened;
    // If the input can't be opened the tool isn't run, and the result keeps its default status of
    // -1 with both texts empty.
    if (!input.empty() &&
        os::OpenForReading(input.u16string(), os::TToRead::AnyFile, opened) != ioOk)
        return {};
    // The handle is borrowed from `opened`, which must stay open until the tool has returned.
    const os::FileHandle in = input.empty() ? os::StandardInput() : opened.Handle();
    const TToolEnvironment environment{out, err, in, language, thisYear, processors};
    TToolRun run;
    run.status = RunFilmsTool(arguments, environment);
    opened.Drop();
    run.out = out.text;
    run.err = err.text;
    return run;
}

std::vector<std::uint8_t> RandomFilms(std::mt19937_64& random, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t n = 0; n < count; ++n) {
        TFilmRecord film{};
        const auto fill = [&](auto& field) {
            // The remainder runs from 0 to Capacity inclusive, so empty and completely full fields
            // both occur.
            field.Length = static_cast<std::uint8_t>(random() % (field.Capacity + 1));
            for (std::size_t i = 0; i < field.Length; ++i)
                field.Chars[i] = static_cast<std::uint8_t>(random());
            // Often a start a spreadsheet takes for a formula, with
            // apostrophes before it or none.
            if (field.Length != 0 && random() % 4 == 0) {
                // The loop stops one short of the end to leave room for the formula character:
                // with Length 2 and two apostrophes drawn, one is written and the formula
                // character goes to index 1.
                std::size_t at = 0;
                for (const std::size_t apostrophes = random() % 3;
                     at < apostrophes && at + 1 < field.Length; ++at)
                    field.Chars[at] = '\'';
                field.Chars[at] = static_cast<std::uint8_t>("=+-@\t\r"[random() % 6]);
            }
        };
        fill(film.Title);
        fill(film.Genre);
        fill(film.Country);
        film.Year.Set(static_cast<std::int32_t>(random()));
        film.Duration.Set(static_cast<std::int32_t>(random()));
        bytes.insert(bytes.end(), film.Bytes(), film.Bytes() + FilmRecordSize);
    }
    return bytes;
}

std::vector<TFilmRecord> TrickyFilms() {
    struct TTexts {
        const char* title;
        const char* genre;
        const char* country;
        std::int32_t year;
        std::int32_t duration;
    };
    // The row order matters: kTrickyFilmWithALineBreak is an index into it, so a row added before
    // "Первая\nвторая" moves that film from 5.
    static const TTexts kTexts[] = {
        {"Ёжик в тумане", "мультфильм", "СССР", 1975, 10},
        {"«Броненосец»", "драма", "СССР", 1925, 75},
        {"Say \"hi\", Ёлка", "комедия; драма", "США, Канада", 1999, 95},
        {"007", "9/11", "1+1", 1962, 110},
        {"1E6", "3.14", "1,5", 2001, 90},
        {"Первая\nвторая", "=1+1", "-Минус", 1966, 88},
        {"Июнь 1941", "TRUE", "ИСТИНА", 1941, 120},
        {" 1970 ", "'007", "''=x", 1970, 101},
        {"12 Angry Men", "2001: A Space", "Q1", 1957, 96},
        {"1 000", "$5", "50%", 2010, 100},
        {"@SUM(A1)", "+7 495", "'", 2020, 60},
        {"", "", "", 1888, 1},
    };
    const TCodePageEncoder encoder{TAnsiCodePage(1251)};
    std::vector<TFilmRecord> films;
    for (const TTexts& texts : kTexts) {
        TFilmRecord film{};
        // The results aren't checked, so a new row's texts must fit their fields and use only
        // characters of code page 1251.
        EncodeFilmText(std::string_view(texts.title), 0, encoder, false, film);
        EncodeFilmText(std::string_view(texts.genre), 1, encoder, false, film);
        EncodeFilmText(std::string_view(texts.country), 2, encoder, false, film);
        film.Year.Set(texts.year);
        film.Duration.Set(texts.duration);
        films.push_back(film);
    }
    return films;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(ToUtf8(entry.path().filename().u16string()));
    // Directory iteration has no specified order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadText(const std::filesystem::path& file) {
    const TBytes bytes = ReadBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    WriteBytes(file, TBytes(text.begin(), text.end()));
}

// The words are taken by non-const reference because the pointers lead into their own writable
// storage; changing or adding words afterwards can leave the pointers dangling.
std::vector<char*> NullEnded(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::u16string U16(const std::string& utf8) {
    return FromUtf8(utf8);
}
