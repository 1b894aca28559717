// import IN.csv -o FILMS: a film file from the rows of a CSV, each film
// encoded so that the window decodes it back to the same five texts. The
// film file is written whole or not at all: a new one beside its name and
// renamed into place, an appended one cut back on any failure. The CSV is
// read once, row by row, and the records go out in blocks, so a catalogue of
// any size takes the same memory.

#include "filmfile/FilmEncoding.h"
#include "filmfile/TCodePageEncoder.h"
#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmAppender.h"
#include "filmfile/TFilmRecord.h"
#include "films/FilmsCommands.h"
#include "films/FormulaMark.h"
#include "films/TCsvReader.h"
#include "films/TPlainFilmRows.h"
#include "os/TIoResult.h"
#include "os/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlockRecords = 4096;
// Past these, errors are only counted: the first few say what to mend.
constexpr std::uint64_t kMostShownErrors = 10;

constexpr std::size_t kRoom[] = {decltype(TFilmRecord::Title)::Capacity,
                                 decltype(TFilmRecord::Genre)::Capacity,
                                 decltype(TFilmRecord::Country)::Capacity};

// A field the reader cut is too long for any film field, whatever the
// characters it kept are: the encoding finds it too long by itself.
static_assert(TCsvReader::FieldRoom / 4 > kRoom[0] && TCsvReader::FieldRoom / 4 > kRoom[2]);

TText ColumnName(int column) {
    constexpr TText kNames[] = {TText::ColumnTitle, TText::ColumnGenre, TText::ColumnCountry,
                                TText::ColumnYear, TText::ColumnDuration};
    return kNames[column];
}

std::string CodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string Utf8Of(char32_t c) {
    std::u16string units;
    if (c < 0x10000) {
        units += static_cast<char16_t>(c);
    } else {
        units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return ToUtf8(units);
}

class TImport {
public:
    explicit TImport(const TTool& tool)
        : tool_(tool), options_(tool.Options), input_(options_.files.front()),
          films_(*options_.output), encoder_(tool.CodePage) {}

    int Run();

private:
    TIoResult OpenFilmFile();
    TIoResult Write(const void* data, std::size_t size) {
        return options_.append ? appender_.Append(data, size) : replacement_.Write(data, size);
    }
    void Abandon() {
        if (options_.append)
            appender_.Abandon();
        else
            replacement_.Abandon();
    }
    // Says so when the row has not the five columns of a film.
    bool FiveColumns(const TCsvRow& row);
    bool ReadHeadings(TCsvReader& reader, TCsvRow& row);
    void Film(const TCsvRow& row);
    void PlainFilms(TCsvReader& reader, const TPlainFilmRows& plain);
    void Fault(const TCsvReader& reader);
    void Error(const std::string& text);
    void FieldError(const TCsvField& field, int column, const std::string& what);
    std::string FieldFault(const TCsvField& field, std::string_view text, int column,
                           const TFieldEncoding& result) const;
    TIoResult Flush();

    const TTool& tool_;
    const TToolOptions& options_;
    const std::u16string& input_;
    const std::u16string& films_;
    const TCodePageEncoder encoder_;

    TFileReplacement replacement_;
    TFilmAppender appender_;
    std::vector<std::uint8_t> block_;
    std::size_t blockFilms_ = 0;
    TIoResult writeFailure_ = ioOk;

    std::uint64_t errors_ = 0;
    bool textErrors_ = false;
    std::uint64_t changed_ = 0;
};

void TImport::Error(const std::string& text) {
    if (++errors_ <= kMostShownErrors)
        tool_.Error(text);
}

void TImport::FieldError(const TCsvField& field, int column, const std::string& what) {
    Error(tool_.Messages.Say(TText::CsvFieldFault, {tool_.Shown(input_), std::to_string(field.line),
                                                    std::to_string(column + 1),
                                                    tool_.Messages.Say(ColumnName(column)), what}));
}

std::string TImport::FieldFault(const TCsvField& field, std::string_view text, int column,
                                const TFieldEncoding& result) const {
    const TMessages& say = tool_.Messages;
    const std::string shown = ShownText(text);
    // A field the reader cut counted all its characters; the mark taken off
    // its front is none of the film's.
    const std::size_t mark = field.text.size() - text.size();
    switch (result.fault) {
    case TFieldFault::Empty:
        return say.Say(TText::NumberEmpty);
    case TFieldFault::NotANumber:
        return say.Say(TText::NotANumber, {shown});
    case TFieldFault::OutOfRange:
        return say.Say(TText::OutOfRange, {shown});
    case TFieldFault::NotInCodePage:
        return say.Say(TText::NotInCodePage,
                       {shown, ShownText(Utf8Of(result.missing)), CodePoint(result.missing),
                        std::to_string(encoder_.Number())});
    case TFieldFault::TooLong:
        return say.Say(TText::TooLong,
                       {shown,
                        std::to_string(field.cut ? field.characters - mark : result.characters),
                        std::to_string(kRoom[column])});
    case TFieldFault::None:
        break;
    }
    return {};
}

TIoResult TImport::OpenFilmFile() {
    if (options_.append) {
        const TIoResult code = appender_.Open(films_);
        if (code == ioFileNotFound) {
            tool_.Error(tool_.Messages.Say(TText::AppendMissing, {tool_.Shown(films_)}));
            return code;
        }
        if (code != ioOk) {
            tool_.Error(tool_.FileFailure(films_, code));
            return code;
        }
        // Records written after part of one would all be out of step.
        if (const std::uint64_t tail = appender_.OriginalSize() % FilmRecordSize; tail != 0) {
            tool_.Error(tool_.Messages.Say(TText::AppendPartial,
                                           {tool_.Shown(films_), std::to_string(tail)}));
            return ioAccessDenied;
        }
        return ioOk;
    }
    TIoResult code = MayWrite(films_, options_.force);
    if (code == ioOk)
        code = replacement_.Begin(films_);
    if (code != ioOk)
        tool_.Error(tool_.FileFailure(films_, code));
    return code;
}

bool TImport::FiveColumns(const TCsvRow& row) {
    if (row.Count() == 5)
        return true;
    Error(tool_.Messages.Say(
        TText::CsvLineFault,
        {tool_.Shown(input_), std::to_string(row.line),
         tool_.Messages.Say(TText::WrongColumns, {std::to_string(row.Count())})}));
    return false;
}

// The first row holds the headings, whatever they say. A first row that is a
// film would be lost as a heading, so it is refused instead.
bool TImport::ReadHeadings(TCsvReader& reader, TCsvRow& row) {
    if (!reader.Next(row)) {
        if (reader.Fault() == TCsvFault::None)
            Error(tool_.Messages.Say(TText::CsvLineFault, {tool_.Shown(input_), "1",
                                                           tool_.Messages.Say(TText::NoRows)}));
        return false;
    }
    if (!FiveColumns(row))
        return true;
    TFilmRecord scratch;
    bool numbers = true;
    for (int column = 3; column <= 4; ++column) {
        numbers =
            numbers &&
            EncodeFilmText(std::string_view(row.fields[static_cast<std::size_t>(column)].text),
                           column, encoder_, false, scratch)
                .Written();
    }
    if (numbers)
        Error(
            tool_.Messages.Say(TText::CsvLineFault, {tool_.Shown(input_), std::to_string(row.line),
                                                     tool_.Messages.Say(TText::HeaderIsFilm)}));
    return true;
}

void TImport::Film(const TCsvRow& row) {
    if (!FiveColumns(row))
        return;
    TFilmRecord record;
    bool good = true;
    std::uint64_t changed = 0;
    for (int column = 0; column < 5; ++column) {
        const TCsvField& field = row.fields[static_cast<std::size_t>(column)];
        const std::string_view text = column < 3 ? WithoutFormulaMark(field.text) : field.text;
        const TFieldEncoding result =
            EncodeFilmText(text, column, encoder_, options_.replace, record);
        if (!result.Written()) {
            good = false;
            textErrors_ = textErrors_ || column < 3;
            FieldError(field, column, FieldFault(field, text, column, result));
        } else if (result.changed) {
            ++changed;
        }
    }
    if (!good || errors_ != 0)
        return;
    changed_ += changed;
    std::memcpy(block_.data() + blockFilms_ * FilmRecordSize, record.Bytes(), FilmRecordSize);
    // A failure stays in writeFailure_, which stops the reading.
    if (++blockFilms_ == kBlockRecords)
        static_cast<void>(Flush());
}

// Row after row the common way, straight from the reader's block, until a
// row that the reader has to read.
void TImport::PlainFilms(TCsvReader& reader, const TPlainFilmRows& plain) {
    while (writeFailure_ == ioOk) {
        const std::string_view ahead = reader.RowsAhead();
        if (ahead.empty())
            return;
        const TPlainFilmRows::TRead read = plain.Read(
            ahead, block_.data() + blockFilms_ * FilmRecordSize, kBlockRecords - blockFilms_);
        reader.Passed(read.bytes, read.rows, read.endedByCr);
        // After a fault the rows are only read for the faults they hold.
        if (errors_ == 0)
            blockFilms_ += read.rows;
        if (blockFilms_ == kBlockRecords)
            static_cast<void>(Flush());
        if (read.leftToReader)
            return;
    }
}

TIoResult TImport::Flush() {
    if (blockFilms_ != 0 && writeFailure_ == ioOk)
        writeFailure_ = Write(block_.data(), blockFilms_ * FilmRecordSize);
    blockFilms_ = 0;
    return writeFailure_;
}

void TImport::Fault(const TCsvReader& reader) {
    const TMessages& say = tool_.Messages;
    std::string what;
    switch (reader.Fault()) {
    case TCsvFault::None:
        return;
    case TCsvFault::ReadFailed:
        ++errors_;
        tool_.Error(say.Say(
            TText::FileFailure,
            {tool_.Shown(input_),
             say.Say(TText::ReadFailed, {tool_.Reason(static_cast<TIoResult>(reader.IoCode()))})}));
        return;
    case TCsvFault::Utf16:
        what = say.Say(TText::Utf16);
        break;
    case TCsvFault::NotUtf8:
        what = say.Say(TText::NotUtf8);
        break;
    case TCsvFault::UnclosedQuote:
        what = say.Say(TText::UnclosedQuote);
        break;
    case TCsvFault::TextAfterQuote:
        what = say.Say(TText::TextAfterQuote);
        break;
    case TCsvFault::QuoteInPlainField:
        what = say.Say(TText::QuoteInPlainField);
        break;
    }
    const std::size_t column = reader.FaultColumn();
    if (column >= 1 && column <= 5) {
        TCsvField where;
        where.line = reader.FaultLine();
        FieldError(where, static_cast<int>(column - 1), what);
    } else {
        Error(say.Say(TText::CsvLineFault,
                      {tool_.Shown(input_), std::to_string(reader.FaultLine()), what}));
    }
}

int TImport::Run() {
    // The film file first: a CSV is not read for a film file that cannot be
    // written.
    if (OpenFilmFile() != ioOk)
        return exitFailed;
    os::FileHandle input = tool_.Environment.in;
    os::TFile opened;
    const bool standardInput = input_ == u"-";
    if (!standardInput) {
        if (const TIoResult code = os::OpenForReading(input_, os::TToRead::AnyFile, opened)) {
            tool_.Error(tool_.FileFailure(input_, code));
            Abandon();
            return exitFailed;
        }
        input = opened.Handle();
    }
    TCsvReader reader([input](void* data, std::size_t size, std::size_t& done) {
        return os::ReadNext(input, data, size, done);
    });
    block_.resize(kBlockRecords * FilmRecordSize);
    TCsvRow row;
    if (ReadHeadings(reader, row)) {
        const TPlainFilmRows plain(encoder_, reader.Separator());
        for (;;) {
            PlainFilms(reader, plain);
            if (writeFailure_ != ioOk || !reader.Next(row))
                break;
            Film(row);
        }
    }
    Fault(reader);
    opened.Drop();

    const TMessages& say = tool_.Messages;
    if (errors_ != 0) {
        Abandon();
        if (errors_ > kMostShownErrors)
            tool_.Error(say.Say(TText::MoreErrors, {std::to_string(errors_ - kMostShownErrors)}));
        if (textErrors_ && !options_.replace)
            tool_.Error(say.Say(TText::ReplaceHint));
        tool_.Error(say.Say(options_.append ? TText::NothingAdded : TText::NotWritten,
                            {tool_.Shown(input_), std::to_string(errors_)}));
        return exitFailed;
    }
    TIoResult code = Flush();
    if (code == ioOk)
        code = options_.append ? appender_.Commit() : replacement_.Commit(options_.force);
    if (code != ioOk) {
        tool_.Error(options_.append ? tool_.FileFailure(films_, code)
                                    : tool_.CommitFailure(replacement_, films_, code));
        Abandon();
        return exitFailed;
    }
    if (changed_ != 0)
        tool_.Error(say.Say(TText::Replaced, {tool_.Shown(films_), std::to_string(changed_),
                                              std::to_string(encoder_.Number())}));
    return exitDone;
}

} // namespace

int ImportFilms(const TTool& tool) {
    TImport import(tool);
    return import.Run();
}
