// export FILMS [-o OUT.csv]: every whole record of a film file as one CSV
// row, decoded exactly as the window decodes it for its table, below the
// window's own column headings.

#include "filmfile/FilmDecoding.h"
#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmRecord.h"
#include "filmfile/Utf8.h"
#include "films/FilmsCommands.h"
#include "films/TCsvWriter.h"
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

// Closes the film file however the export ends.
struct TOpenFile {
    os::FileHandle handle = os::NoFile;
    ~TOpenFile() {
        if (handle != os::NoFile)
            os::CloseFile(handle);
    }
};

} // namespace

int ExportFilms(const TTool& tool) {
    const TToolOptions& options = tool.Options;
    const std::u16string& films = options.files.front();

    TOpenFile input;
    if (const int code = os::OpenForReading(films, input.handle)) {
        input.handle = os::NoFile;
        tool.Error(tool.FileFailure(films, code));
        return exitFailed;
    }
    TFileReplacement file;
    TReplacementOutput fileOutput(file);
    TOutput* output = &tool.Environment.out;
    if (options.output) {
        int code = MayWrite(*options.output, options.force);
        if (code == 0)
            code = file.Begin(*options.output);
        if (code != 0) {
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
    std::string utf8;
    for (;;) {
        std::size_t done = 0;
        if (const int code = os::ReadNext(input.handle, block.data(), block.size(), done)) {
            tool.Error(tool.FileFailure(films, code));
            return exitFailed;
        }
        const std::size_t records = done / FilmRecordSize;
        for (std::size_t at = 0; at < records; ++at) {
            std::memcpy(record.Bytes(), block.data() + at * FilmRecordSize, FilmRecordSize);
            if (BeyondField(record.Title) || BeyondField(record.Genre) ||
                BeyondField(record.Country))
                ++overlong;
            for (int col = ColTitle; col <= ColDuration; ++col) {
                ToUtf8(DecodeFilmText(record, col, tool.CodePage, room), utf8);
                csv.Field(utf8);
            }
            csv.EndRow();
        }
        if (done < block.size()) {
            tail = done % FilmRecordSize;
            break;
        }
    }
    if (const int code = csv.Flush()) {
        if (options.output)
            tool.Error(tool.FileFailure(*options.output, code));
        else
            tool.Error(tool.Reason(code));
        return exitFailed;
    }
    if (options.output) {
        if (const int code = file.Commit(options.force)) {
            tool.Error(file.Placed()
                           ? tool.Messages.Say(TText::NotForced,
                                               {tool.Shown(*options.output), tool.Reason(code)})
                           : tool.FileFailure(*options.output, code));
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
