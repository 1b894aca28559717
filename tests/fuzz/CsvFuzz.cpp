// A CSV of any contents, in any encoding the tool reads or is told,
// imported into a new film file or appended to one:
// the tool never crashes and never leaves part of a film file. Either it
// succeeds, and the film file holds exactly the films of the CSV's rows,
// which export gives back (the same bytes on one processor or several), or
// it fails with a message, and the new film
// file is not there, the appended one holds its old bytes, and nothing else
// is left in the folder.

#include "tests/films/CsvTesting.h"
#include "tests/fuzz/FuzzTesting.h"

#include "filmfile/TFilmRecord.h"
#include "films/FilmsTool.h"
#include "films/SpreadsheetMark.h"
#include "films/TOutput.h"
#include "films/TStringOutput.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

const fs::path& Folder() {
    static const TFuzzFolder folder("videoteka-csv-fuzz");
    return folder.Path();
}

int Run(const std::vector<std::u16string>& arguments, std::string& out, unsigned processors = 1) {
    TStringOutput output;
    TStringOutput errors;
    const TToolEnvironment environment{output, errors, -1, TLanguage::English, 2026, processors};
    const int status = RunFilmsTool(arguments, environment);
    out = output.text;
    // A failure always says why.
    Check(status == 0 || !errors.text.empty());
    return status;
}

// The films' rows of a CSV, field for field, as the tool's reader reads
// them: after the first row that holds anything, the headings, the rows
// that hold anything.
TCsvRows DataRows(const std::string& csv, std::optional<TTextEncoding> encoding,
                  unsigned codePage) {
    TCsvRows rows;
    bool headings = false;
    for (auto& row : ReadCsv(csv, 1 << 20, encoding, codePage).rows) {
        if (std::all_of(row.begin(), row.end(), [](const std::string& f) { return f.empty(); }))
            continue;
        if (headings)
            rows.push_back(std::move(row));
        headings = true;
    }
    return rows;
}

// How a text of a CSV reads back: without its mark, and marked again.
std::string Exported(const std::string& text) {
    const std::string film(WithoutMark(text));
    return NeedsMark(film) ? "'" + film : film;
}

// How a number the user wrote reads back: spaces around it, leading zeros
// and "-0" go.
std::string Canonical(const std::string& number) {
    return std::to_string(std::stoll(number.substr(number.find_first_not_of(" \t"))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024)
        return -1;
    const std::uint8_t mode = data[0];
    const bool append = (mode & 1) != 0;
    const bool replace = (mode & 2) != 0;
    // The code page as the tool is told it and as the reader that checks it
    // takes it.
    constexpr struct {
        const char16_t* argument;
        unsigned number;
    } kCodePages[] = {{u"1251", 1251}, {u"1252", 1252}};
    const auto& codePage = kCodePages[(mode >> 2) & 1];
    // Told nothing, or one of the encodings the tool reads.
    constexpr struct {
        const char16_t* argument;
        std::optional<TTextEncoding> given;
    } kEncodings[] = {{nullptr, std::nullopt},
                      {u"utf-8", TTextEncoding::Utf8},
                      {u"utf-16le", TTextEncoding::Utf16LE},
                      {u"utf-16be", TTextEncoding::Utf16BE},
                      {u"code-page", TTextEncoding::CodePage}};
    const auto& encoding = kEncodings[(mode >> 3) % std::size(kEncodings)];
    ++data;
    --size;

    const fs::path& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove(entry.path());
    const fs::path csv = folder / "in.csv";
    const fs::path films = folder / "films.dat";
    WriteAll(csv, data, size);
    TBytes old;
    if (append) {
        old.assign(2 * FilmRecordSize, 0);
        for (std::size_t i = 0; i < old.size(); ++i)
            old[i] = static_cast<std::uint8_t>(i % 21 == 0 ? 3 : 'a' + i % 26);
        WriteAll(films, old.data(), old.size());
    }

    std::vector<std::u16string> arguments = {u"import",         csv.u16string(), u"-o",
                                             films.u16string(), u"--code-page",  codePage.argument};
    if (append)
        arguments.push_back(u"--append");
    if (replace)
        arguments.push_back(u"--replace");
    if (encoding.argument != nullptr) {
        arguments.push_back(u"--encoding");
        arguments.push_back(encoding.argument);
    }
    std::string ignored;
    const int status = Run(arguments, ignored);
    Check(status == 0 || status == 1);

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    if (status != 0) {
        if (append) {
            Check(ReadAll(films) == old);
            Check(entries == 2);
        } else {
            Check(!fs::exists(films));
            Check(entries == 1);
        }
        return 0;
    }
    Check(entries == 2);
    const TBytes written = ReadAll(films);
    Check(written.size() % FilmRecordSize == 0);
    Check(std::equal(old.begin(), old.end(), written.begin()));
    const auto rows = DataRows(std::string(reinterpret_cast<const char*>(data), size),
                               encoding.given, codePage.number);
    Check(written.size() - old.size() == rows.size() * FilmRecordSize);
    if (replace || append)
        return 0;

    // What was written is what the rows said: export gives every text back
    // as it was, but for the apostrophe it puts before one that starts like
    // a spreadsheet's formula, and every number as the number it was.
    std::string exported;
    Check(Run({u"export", films.u16string(), u"--code-page", codePage.argument}, exported) == 0);
    // On several processors, the same bytes.
    std::string exportedOnThree;
    Check(Run({u"export", films.u16string(), u"--code-page", codePage.argument}, exportedOnThree,
              3) == 0);
    Check(exportedOnThree == exported);
    const auto back = DataRows(exported, TTextEncoding::Utf8, codePage.number);
    Check(back.size() == rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Check(rows[r].size() >= 5 && back[r].size() == 5);
        for (std::size_t c = 0; c < 3; ++c)
            Check(back[r][c] == Exported(rows[r][c]));
        for (std::size_t c = 3; c < 5; ++c)
            Check(back[r][c] == Canonical(rows[r][c]));
    }
    return 0;
}
