// import IN.csv -o FILMS: a film file from the rows of a CSV, each film
// encoded so that the window decodes it back to the same five texts. The
// CSV may be in UTF-8, UTF-16 or the code page, as spreadsheets save it
// (TInputText). The film file is written whole or not at all: a new one
// beside its name and renamed into place, an appended one cut back on any
// failure. The CSV is read once, row by row, and the records go out in
// blocks, so a catalogue of any size takes the same memory.

#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmEncoding.h"
#include "filmfile/TCodePageEncoder.h"
#include "filmfile/TCodePageUtf8.h"
#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmAppender.h"
#include "filmfile/TFilmRecord.h"
#include "filmfile/TFilmRecordReader.h"
#include "films/FilmFaults.h"
#include "films/FilmsCommands.h"
#include "films/SpreadsheetMark.h"
#include "films/TCsvReader.h"
#include "films/TInputText.h"
#include "films/TPlainFilmRows.h"
#include "os/TIoResult.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Past these, errors, changes and warnings are only counted: the first few
// say what to mend.
constexpr std::uint64_t kMostShown = 10;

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

std::string Utf8Text(char32_t c) {
    char bytes[4];
    return std::string(bytes, Utf8Of(c, bytes));
}

// Lines told only once the films are written, the first few of them, and
// how many there are in all.
struct TToldLater {
    std::vector<std::string> lines;
    std::uint64_t count = 0;

    void Add(std::string line) {
        if (++count <= kMostShown)
            lines.push_back(std::move(line));
    }
};

class TImport {
public:
    explicit TImport(const TTool& tool)
        : tool_(tool), options_(tool.Options), input_(options_.files.front()),
          films_(*options_.output), encoder_(tool.CodePage), encoding_(options_.encoding) {}

    int Run();
    // Whether the CSV, read in this encoding, would be imported without a
    // fault: read through as Run reads it, with nothing told and nothing
    // written.
    bool ReadsCleanlyAs(TTextEncoding encoding);

private:
    TIoResult OpenInput();
    TIoResult OpenFilmFile();
    TIoResult Write(const void* data, std::size_t size) {
        if (trial_)
            return ioOk;
        return options_.append ? appender_.Append(data, size) : replacement_.Write(data, size);
    }
    // What the user is told; nothing, in a trial.
    void Tell(const std::string& text) const {
        if (!trial_)
            tool_.Error(text);
    }
    TInputText::TSource InputSource() const {
        const os::FileHandle handle = inputHandle_;
        return [handle](void* data, std::size_t size, std::size_t& done) {
            const TIoAnswer<std::size_t> read = os::ReadNext(handle, data, size);
            done = read.value;
            return read.code;
        };
    }
    void ReadAll(TInputText& text);
    void HintEncoding(const TInputText& text);
    void Abandon() {
        if (options_.append)
            appender_.Abandon();
        else
            replacement_.Abandon();
    }
    void Decided(TTextEncoding encoding);
    // Says so when the row has not the five columns of a film.
    bool FiveColumns(const TCsvRow& row);
    bool ReadHeadings(TCsvReader& reader, TCsvRow& row);
    void Film(const TCsvRow& row);
    void PlainFilms(TCsvReader& reader, const TPlainFilmRows& plain);
    TIoResult ReadCode(const TCsvReader& reader) const;
    void Fault(const TCsvReader& reader, const TInputText& text);
    void Error(const std::string& text);
    void FieldError(std::size_t line, int column, const std::string& what);
    std::string FieldFault(const TCsvField& field, std::string_view text, int column,
                           const TFieldEncoding& result) const;
    // How many of `count` lines went untold past the first few, if any did.
    void More(std::uint64_t count) const;
    void Told(const TToldLater& told, TText summary,
              std::initializer_list<std::string_view> values);
    TIoResult Flush();

    const TTool& tool_;
    const TToolOptions& options_;
    const std::u16string& input_;
    const std::u16string& films_;
    const TCodePageEncoder encoder_;
    std::optional<TTextEncoding> encoding_;
    bool trial_ = false;
    // The errors that were a character the code page lacks, and the first
    // text that held one.
    std::uint64_t missing_ = 0;
    std::string firstMissing_;

    // The CSV as it is read: the standard input, or the file opened.
    os::FileHandle inputHandle_ = os::NoFile;
    os::TFile inputFile_;
    TFileReplacement replacement_;
    TFilmAppender appender_;
    std::vector<std::uint8_t> block_;
    std::size_t blockFilms_ = 0;
    TIoResult writeFailure_ = ioOk;

    std::uint64_t errors_ = 0;
    bool textErrors_ = false;
    TToldLater changed_; // texts --replace changed
    TToldLater damaged_; // films that check names
};

void TImport::Error(const std::string& text) {
    if (++errors_ <= kMostShown)
        Tell(text);
}

void TImport::FieldError(std::size_t line, int column, const std::string& what) {
    Error(tool_.Messages.Say(TText::CsvFieldFault,
                             {tool_.Shown(input_), std::to_string(line), std::to_string(column + 1),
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
                       {shown, ShownText(Utf8Text(result.missing)), CodePoint(result.missing),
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

TIoResult TImport::OpenInput() {
    if (input_ == u"-") {
        inputHandle_ = tool_.Environment.in;
        return ioOk;
    }
    const TIoResult code = os::OpenForReading(input_, os::TToRead::AnyFile, inputFile_);
    if (code != ioOk)
        Tell(tool_.FileFailure(input_, code));
    inputHandle_ = inputFile_.Handle();
    return code;
}

TIoResult TImport::OpenFilmFile() {
    if (options_.append) {
        const TIoResult code = appender_.Open(films_);
        if (code == ioFileNotFound) {
            Tell(tool_.Messages.Say(TText::AppendMissing, {tool_.Shown(films_)}));
            return code;
        }
        if (code != ioOk) {
            Tell(tool_.FileFailure(films_, code));
            return code;
        }
        // Records written after part of one would all be out of step.
        if (const std::uint64_t tail = appender_.OriginalSize() % FilmRecordSize; tail != 0) {
            Tell(tool_.Messages.Say(TText::AppendPartial,
                                    {tool_.Shown(films_), std::to_string(tail)}));
            return ioAccessDenied;
        }
        return ioOk;
    }
    TIoResult code = MayWrite(films_, options_.force);
    if (code == ioOk)
        code = replacement_.Begin(films_);
    if (code != ioOk)
        Tell(tool_.FileFailure(films_, code));
    return code;
}

// Only what the tool found out for itself is told: an encoding the user
// gave needs no word.
void TImport::Decided(TTextEncoding encoding) {
    const TMessages& say = tool_.Messages;
    switch (encoding) {
    case TTextEncoding::Utf8:
        return;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        Tell(say.Say(
            TText::ReadAsUtf16,
            {tool_.Shown(input_), say.Say(encoding == TTextEncoding::Utf16LE ? TText::LittleEndian
                                                                             : TText::BigEndian)}));
        return;
    case TTextEncoding::CodePage:
        Tell(say.Say(TText::ReadAsCodePage,
                     {tool_.Shown(input_), std::to_string(encoder_.Number())}));
        return;
    }
}

// A spreadsheet leaves empty columns after the last one it was given: a
// row counts as many columns as it has up to its last that holds anything,
// five at the least.
bool TImport::FiveColumns(const TCsvRow& row) {
    const std::size_t columns =
        row.Count() <= 5 ? row.Count() : std::max<std::size_t>(row.filled, 5);
    if (columns == 5)
        return true;
    Error(tool_.Messages.Say(TText::CsvLineFault,
                             {tool_.Shown(input_), std::to_string(row.line),
                              tool_.Messages.Say(TText::WrongColumns, {std::to_string(columns)})}));
    return false;
}

// The first row that holds anything holds the headings, whatever they say.
// A first row that is a film would be lost as a heading, so it is refused
// instead.
bool TImport::ReadHeadings(TCsvReader& reader, TCsvRow& row) {
    do {
        if (!reader.Next(row)) {
            if (reader.Fault() == TCsvFault::None)
                Error(tool_.Messages.Say(TText::CsvLineFault, {tool_.Shown(input_), "1",
                                                               tool_.Messages.Say(TText::NoRows)}));
            return false;
        }
    } while (row.Empty());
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
    if (row.Empty())
        return; // a spreadsheet's row of nothing
    if (!FiveColumns(row))
        return;
    const TMessages& say = tool_.Messages;
    TFilmRecord record;
    bool good = true;
    std::vector<std::string> changes;
    for (int column = 0; column < 5; ++column) {
        const TCsvField& field = row.fields[static_cast<std::size_t>(column)];
        const std::string_view text = column < 3 ? WithoutMark(field.text) : field.text;
        const TFieldEncoding result =
            EncodeFilmText(text, column, encoder_, options_.replace, record);
        if (!result.Written()) {
            good = false;
            textErrors_ = textErrors_ || column < 3;
            if (result.fault == TFieldFault::NotInCodePage && missing_++ == 0)
                firstMissing_ = text;
            FieldError(field.line, column, FieldFault(field, text, column, result));
        } else if (result.changed) {
            TFilmTextRoom room;
            changes.push_back(
                say.Say(TText::TextChanged,
                        {tool_.Shown(input_), std::to_string(field.line),
                         std::to_string(column + 1), say.Say(ColumnName(column)), ShownText(text),
                         ShownText(ToUtf8(DecodeFilmText(record, column, tool_.CodePage, room)))}));
        }
    }
    if (!good || errors_ != 0)
        return;
    for (std::string& change : changes)
        changed_.Add(std::move(change));
    std::vector<std::string> faults;
    FilmFaults(record, tool_.CodePage, tool_.Environment.thisYear, say, faults);
    if (!faults.empty()) {
        std::string all;
        for (const std::string& fault : faults)
            all += (all.empty() ? "" : "; ") + fault;
        damaged_.Add(
            say.Say(TText::FilmForCheck, {tool_.Shown(input_), std::to_string(row.line), all}));
    }
    std::memcpy(block_.data() + blockFilms_ * FilmRecordSize, record.Bytes(), FilmRecordSize);
    // A failure stays in writeFailure_, which stops the reading.
    if (++blockFilms_ == FilmBlockRecords)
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
            ahead, block_.data() + blockFilms_ * FilmRecordSize, FilmBlockRecords - blockFilms_);
        reader.Passed(read.bytes, read.rows, read.endedByCr);
        // After a fault the rows are only read for the faults they hold.
        if (errors_ == 0)
            blockFilms_ += read.rows;
        if (blockFilms_ == FilmBlockRecords)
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

// Why the CSV could not be read: a standard input set not to wait names no
// lock.
TIoResult TImport::ReadCode(const TCsvReader& reader) const {
    return input_ == u"-" ? os::WhyStreamFailed(inputHandle_, reader.IoCode()) : reader.IoCode();
}

void TImport::Fault(const TCsvReader& reader, const TInputText& text) {
    const TMessages& say = tool_.Messages;
    std::string what;
    switch (reader.Fault()) {
    case TCsvFault::None:
        return;
    case TCsvFault::ReadFailed:
        ++errors_;
        Tell(say.Say(
            TText::FileFailure,
            {tool_.Shown(input_), say.Say(TText::ReadFailed, {tool_.Reason(ReadCode(reader))})}));
        return;
    case TCsvFault::NotUtf8:
        // Decoded text is UTF-8 but for what has no character there.
        what = say.Say(text.Encoding() == TTextEncoding::Utf8 ? TText::NotUtf8 : TText::NotUtf16);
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
    if (column >= 1 && column <= 5)
        FieldError(reader.FaultLine(), static_cast<int>(column - 1), what);
    else
        Error(say.Say(TText::CsvLineFault,
                      {tool_.Shown(input_), std::to_string(reader.FaultLine()), what}));
}

void TImport::More(std::uint64_t count) const {
    if (count > kMostShown)
        Tell(tool_.Messages.Say(TText::MoreNotShown, {std::to_string(count - kMostShown)}));
}

void TImport::Told(const TToldLater& told, TText summary,
                   std::initializer_list<std::string_view> values) {
    if (told.count == 0)
        return;
    for (const std::string& line : told.lines)
        Tell(line);
    More(told.count);
    Tell(tool_.Messages.Say(summary, values));
}

void TImport::ReadAll(TInputText& text) {
    TCsvReader reader([&text](void* data, std::size_t size, std::size_t& done) {
        return text.Read(data, size, done);
    });
    block_.resize(FilmBlockRecords * FilmRecordSize);
    TCsvRow row;
    if (ReadHeadings(reader, row)) {
        const TPlainFilmRows plain(encoder_, reader.Separator(), tool_.Environment.thisYear);
        for (;;) {
            PlainFilms(reader, plain);
            if (writeFailure_ != ioOk || !reader.Next(row))
                break;
            Film(row);
        }
    }
    Fault(reader, text);
}

bool TImport::ReadsCleanlyAs(TTextEncoding encoding) {
    trial_ = true;
    encoding_ = encoding;
    if (OpenInput() != ioOk)
        return false;
    TInputText text(InputSource(), tool_.CodePage, encoding_);
    ReadAll(text);
    return errors_ == 0;
}

// Read as what it is not, a file's every fault is a wrong one: the one
// option that reads it is worth more than they are, told only where the
// bytes show it. Text in the code page whose bytes chance to be UTF-8 ("ВЁ"
// in 1251 is the UTF-8 of "¨") has characters the code page lacks for its
// only faults; it is told so only once it was read through in the code
// page without a fault (a file: the standard input cannot be read twice),
// and with a text of it as each reading has it, since the bytes alone
// cannot say which one is the file's ("8½" in UTF-8 is "8Вѕ" in 1251).
void TImport::HintEncoding(const TInputText& text) {
    const TMessages& say = tool_.Messages;
    if (const auto utf16 = text.Utf16WithoutMark()) {
        Tell(say.Say(
            TText::Utf16WithoutMark,
            {tool_.Shown(input_), *utf16 == TTextEncoding::Utf16LE ? "utf-16le" : "utf-16be"}));
        return;
    }
    if (encoding_ || text.ByteOrderMark() || text.Encoding() != TTextEncoding::Utf8 ||
        input_ == u"-" || missing_ == 0 || missing_ != errors_)
        return;
    if (!TImport(tool_).ReadsCleanlyAs(TTextEncoding::CodePage))
        return;
    const TCodePageUtf8 codePage(tool_.CodePage);
    std::string there;
    for (const char byte : firstMissing_) {
        const auto b = static_cast<std::uint8_t>(byte);
        there.append(codePage.Bytes(b), codePage.Size(b));
    }
    Tell(say.Say(TText::CleanInCodePage, {tool_.Shown(input_), std::to_string(encoder_.Number()),
                                          ShownText(firstMissing_), ShownText(there)}));
}

int TImport::Run() {
    // The input first, then the film file, and only then is the CSV read:
    // a missing input is what the user hears of first, and a CSV is not
    // read for a film file that cannot be written.
    if (OpenInput() != ioOk)
        return exitFailed;
    if (!tool_.NotTheInput(inputHandle_, tool_.Shown(input_), films_) || OpenFilmFile() != ioOk)
        return exitFailed;
    TInputText text(InputSource(), tool_.CodePage, encoding_,
                    [this](TTextEncoding encoding, bool) { Decided(encoding); });
    ReadAll(text);
    inputFile_.Drop();

    const TMessages& say = tool_.Messages;
    if (errors_ != 0) {
        Abandon();
        More(errors_);
        HintEncoding(text);
        if (textErrors_ && !options_.replace)
            Tell(say.Say(TText::ReplaceHint));
        Tell(say.Say(options_.append ? TText::NothingAdded : TText::NotWritten,
                     {tool_.Shown(input_), std::to_string(errors_)}));
        return exitFailed;
    }
    TIoResult code = Flush();
    if (code == ioOk)
        code = options_.append ? appender_.Commit() : replacement_.Commit(options_.force);
    if (code != ioOk) {
        Tell(options_.append ? tool_.FileFailure(films_, code)
                             : tool_.CommitFailure(replacement_, films_, code));
        Abandon();
        return exitFailed;
    }
    Told(changed_, TText::Replaced,
         {tool_.Shown(films_), std::to_string(changed_.count), std::to_string(encoder_.Number())});
    Told(damaged_, TText::FilmsForCheck, {tool_.Shown(films_), std::to_string(damaged_.count)});
    return exitDone;
}

} // namespace

int ImportFilms(const TTool& tool) {
    TImport import(tool);
    return import.Run();
}
