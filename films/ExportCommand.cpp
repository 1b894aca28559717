// export FILMS [-o OUT.csv]: every whole record of a film file as one CSV
// row, decoded exactly as the window decodes it for its table, below the
// window's own column headings.

#include "filmfile/FilmDecoding.h"
#include "filmfile/TCodePageUtf8.h"
#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmRecord.h"
#include "filmfile/TFilmRecordReader.h"
#include "films/FilmsCommands.h"
#include "films/SpreadsheetMark.h"
#include "films/TCsvWriter.h"
#include "text/Utf8.h"
#include "table/FilmColumns.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace {

// The headings of the window's table as it starts.
void WriteHeadings(TCsvWriter& csv) {
    for (const std::u16string_view heading : FilmHeadings)
        csv.Field(ToUtf8(heading));
    csv.EndRow();
}

template <std::size_t Room> bool BeyondField(const TFilmRecord::TShortString<Room>& field) {
    return field.Length > Room;
}

// A film's texts as the CSV's fields: every byte's character as the code
// page decodes it for the window, in UTF-8, and what it tells of the field,
// at one lookup a byte.
class TFieldsOfTexts {
public:
    TFieldsOfTexts(const TAnsiCodePage& codePage, const TCsvWriter& csv) : utf8_(codePage) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto b = static_cast<std::uint8_t>(byte);
            const char first = utf8_.Bytes(b)[0];
            flags_[byte] = static_cast<std::uint8_t>(
                (utf8_.Size(b) == 1 && csv.Quoted(first) ? kQuoted : 0) |
                (utf8_.Size(b) == 1 && first >= '0' && first <= '9' ? kDigit : 0));
            if (MayBeginAMarkedText(std::string_view(utf8_.Bytes(b), utf8_.Size(b))))
                flags_[byte] |= kMarkStart;
        }
    }

    // The field's text, as far as its length byte and its room allow, as
    // the CSV's next field, marked when a spreadsheet would run or change it.
    template <std::size_t Room>
    void Field(const TFilmRecord::TShortString<Room>& field, TCsvWriter& csv) const {
        char text[1 + Room * 3 + 4];
        char* const start = text + 1; // room for the mark in front
        char* at = start;
        unsigned flags = 0;
        for (std::size_t i = 0; i < field.UsableLength(); ++i) {
            const std::uint8_t byte = field.Chars[i];
            std::memcpy(at, utf8_.Bytes(byte), 4);
            at += utf8_.Size(byte);
            flags |= flags_[byte];
        }
        std::string_view utf8(start, static_cast<std::size_t>(at - start));
        const bool digits = (flags & kDigit) != 0;
        if ((digits || (field.UsableLength() != 0 && (flags_[field.Chars[0]] & kMarkStart) != 0)) &&
            NeedsMark(utf8, digits)) {
            text[0] = '\'';
            utf8 = std::string_view(text, utf8.size() + 1);
        }
        if ((flags & kQuoted) != 0)
            csv.Field(utf8);
        else
            csv.PlainField(utf8);
    }

private:
    static constexpr std::uint8_t kQuoted = 1; // makes the CSV field quoted
    static constexpr std::uint8_t kDigit = 2;
    static constexpr std::uint8_t kMarkStart = 4;
    TCodePageUtf8 utf8_;
    std::uint8_t flags_[256] = {};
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
    // "-o -" is the standard output, as no -o is.
    const bool toFile = options.output && *options.output != u"-";
    TFileReplacement file;
    TReplacementOutput fileOutput(file);
    TOutput* output = &tool.Environment.out;
    if (!toFile) {
        if (!tool.StandardOutputNotTheInput(input.Handle(), tool.Shown(films)))
            return exitFailed;
    } else {
        if (!tool.NotTheInput(input.Handle(), tool.Shown(films), *options.output))
            return exitFailed;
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

    TFilmRecordReader reader(input.Handle());
    std::uint64_t overlong = 0;
    TFilmTextRoom room;
    const TFieldsOfTexts texts(tool.CodePage, csv);
    char number[16];
    for (;;) {
        std::span<const TFilmRecord> block;
        if (const TIoResult code = reader.Next(block)) {
            tool.Error(tool.FileFailure(films, code));
            return exitFailed;
        }
        if (block.empty())
            break;
        for (const TFilmRecord& record : block) {
            if (BeyondField(record.Title) || BeyondField(record.Genre) ||
                BeyondField(record.Country))
                ++overlong;
            texts.Field(record.Title, csv);
            texts.Field(record.Genre, csv);
            texts.Field(record.Country, csv);
            csv.PlainField(Number(record, ColYear, tool.CodePage, room, number));
            csv.PlainField(Number(record, ColDuration, tool.CodePage, room, number));
            csv.EndRow();
        }
        if (csv.Failure() != ioOk)
            break; // nothing more can go where the output went
    }
    const std::size_t tail = reader.Tail().size();
    if (const TIoResult code = csv.Flush()) {
        if (toFile)
            tool.Error(tool.FileFailure(*options.output, code));
        else
            tool.Error(tool.StandardOutputFailure(code));
        return exitFailed;
    }
    if (toFile) {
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
