// export FILMS [-o OUT.csv]: every whole record of a film file as one CSV
// row, decoded exactly as the window decodes it for its table, below the
// window's own column headings.

#include "filmfile/FilmDecoding.h"
#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmRecord.h"
#include "films/FilmsCommands.h"
#include "films/FormulaMark.h"
#include "films/TCsvWriter.h"
#include "os/Utf8.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 4096 records, 272 KiB: a few hundred reads for a million films.
constexpr std::size_t kBlockRecords = 4096;

// The headings of the window's table as it starts.
void WriteHeadings(TCsvWriter& csv) {
    TStringGrid grid;
    SetUpFilmTable(grid);
    for (int col = ColTitle; col <= ColDuration; ++col)
        csv.Field(ToUtf8(grid.Cell(col, 0)));
    csv.EndRow();
}

template <std::size_t Room> bool BeyondField(const TFilmRecord::TShortString<Room>& field) {
    return field.Length > Room;
}

// Every byte's character as the code page decodes it for the window, in
// UTF-8, and whether it makes a CSV field quoted: made once, so that a
// film's texts go out by one lookup a byte.
class TUtf8OfBytes {
public:
    TUtf8OfBytes(const TAnsiCodePage& codePage, const TCsvWriter& csv) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::string utf8 =
                ToUtf8(std::u16string(1, codePage.Decode(static_cast<std::uint8_t>(byte))));
            size_[byte] = static_cast<std::uint8_t>(utf8.size());
            std::memcpy(bytes_[byte], utf8.data(), utf8.size());
            quoted_[byte] = utf8.size() == 1 && csv.Quoted(utf8[0]);
        }
    }

    // The field's text, as far as its length byte and its room allow, as
    // the CSV's next field, marked when a spreadsheet would run it.
    template <std::size_t Room>
    void Field(const TFilmRecord::TShortString<Room>& field, TCsvWriter& csv) const {
        char text[1 + Room * 3 + 4];
        char* const start = text + 1; // room for the mark in front
        char* at = start;
        bool quoted = false;
        for (std::size_t i = 0; i < field.UsableLength(); ++i) {
            const std::uint8_t byte = field.Chars[i];
            std::memcpy(at, bytes_[byte], sizeof bytes_[byte]);
            at += size_[byte];
            quoted |= quoted_[byte];
        }
        std::string_view utf8(start, static_cast<std::size_t>(at - start));
        if (NeedsFormulaMark(utf8)) {
            text[0] = '\'';
            utf8 = std::string_view(text, utf8.size() + 1);
        }
        if (quoted)
            csv.Field(utf8);
        else
            csv.PlainField(utf8);
    }

private:
    char bytes_[256][4] = {};
    std::uint8_t size_[256] = {};
    bool quoted_[256] = {};
};

// A number as the window shows it, in ASCII.
std::string_view Number(const TFilmRecord& record, int column, const TAnsiCodePage& codePage,
                        TFilmTextRoom& room, char* narrow) {
    const std::u16string_view text = DecodeFilmText(record, column, codePage, room);
    for (std::size_t i = 0; i < text.size(); ++i)
        narrow[i] = static_cast<char>(text[i]);
    return std::string_view(narrow, text.size());
}

} // namespace

int ExportFilms(const TTool& tool) {
    const TToolOptions& options = tool.Options;
    const std::u16string& films = options.files.front();

    os::TFile input;
    if (const TIoResult code = os::OpenForReading(films, os::TToRead::FilmFile, input)) {
        tool.Error(tool.FileFailure(films, code));
        return exitFailed;
    }
    TFileReplacement file;
    TReplacementOutput fileOutput(file);
    TOutput* output = &tool.Environment.out;
    if (options.output) {
        TIoResult code = MayWrite(*options.output, options.force);
        if (code == ioOk)
            code = file.Begin(*options.output);
        if (code != ioOk) {
            tool.Error(tool.FileFailure(*options.output, code));
            return exitFailed;
        }
        output = &fileOutput;
    }

    TCsvWriter csv(*output, options.excel ? ';' : ',');
    if (options.excel)
        csv.ByteOrderMark();
    WriteHeadings(csv);

    std::vector<std::uint8_t> block(kBlockRecords * FilmRecordSize);
    std::uint64_t overlong = 0;
    std::size_t tail = 0;
    TFilmRecord record;
    TFilmTextRoom room;
    const TUtf8OfBytes utf8(tool.CodePage, csv);
    char number[16];
    for (;;) {
        std::size_t done = 0;
        if (const TIoResult code = os::ReadNext(input.Handle(), block.data(), block.size(), done)) {
            tool.Error(tool.FileFailure(films, code));
            return exitFailed;
        }
        const std::size_t records = done / FilmRecordSize;
        for (std::size_t at = 0; at < records; ++at) {
            std::memcpy(record.Bytes(), block.data() + at * FilmRecordSize, FilmRecordSize);
            if (BeyondField(record.Title) || BeyondField(record.Genre) ||
                BeyondField(record.Country))
                ++overlong;
            utf8.Field(record.Title, csv);
            utf8.Field(record.Genre, csv);
            utf8.Field(record.Country, csv);
            csv.PlainField(Number(record, ColYear, tool.CodePage, room, number));
            csv.PlainField(Number(record, ColDuration, tool.CodePage, room, number));
            csv.EndRow();
        }
        if (done < block.size()) {
            tail = done % FilmRecordSize;
            break;
        }
        if (csv.Failure() != ioOk)
            break; // nothing more can go where the output went
    }
    if (const TIoResult code = csv.Flush()) {
        if (options.output)
            tool.Error(tool.FileFailure(*options.output, code));
        else
            tool.Error(tool.StandardOutputFailure(code));
        return exitFailed;
    }
    if (options.output) {
        if (const TIoResult code = file.Commit(options.force)) {
            tool.Error(tool.CommitFailure(file, *options.output, code));
            return exitFailed;
        }
    }
    if (tail != 0)
        tool.Error(
            tool.Messages.Say(TText::ExportPartial, {tool.Shown(films), std::to_string(tail)}));
    if (overlong != 0)
        tool.Error(tool.Messages.Say(TText::ExportOverlong,
                                     {tool.Shown(films), std::to_string(overlong)}));
    return exitDone;
}
