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
#include "films/TStringOutput.h"
#include "os/Process.h"
#include "table/FilmColumns.h"
#include "text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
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

// The most bytes a text of Room characters takes in a row: each character
// in up to four bytes, the mark in front, and, quoted, every byte doubled
// and the two quotes.
constexpr std::size_t MostTextBytes(std::size_t room) {
    return 2 * (1 + 4 * room) + 2;
}

// The most a row takes: three texts, two numbers of up to eleven
// characters, four separators and CRLF, and the three bytes past the end
// that a text's last character is copied with.
constexpr std::size_t kMostRowBytes =
    2 * MostTextBytes(20) + MostTextBytes(17) + 2 * 11 + 4 + 2 + 3;

// Films as the CSV's rows, straight into memory: every byte's character as
// the code page decodes it for the window, in UTF-8, and what it tells of
// the field, at one lookup a byte. It holds nothing that changes, so any
// number of threads may use one.
class TRowEncoder {
public:
    TRowEncoder(const TAnsiCodePage& codePage, char separator)
        : utf8_(codePage), separator_(separator) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto b = static_cast<std::uint8_t>(byte);
            const char first = utf8_.Bytes(b)[0];
            const bool ascii = utf8_.Size(b) == 1;
            const bool quoted =
                first == separator || first == '"' || first == '\r' || first == '\n';
            flags_[byte] =
                static_cast<std::uint8_t>((ascii && quoted ? kQuoted : 0) |
                                          (ascii && first >= '0' && first <= '9' ? kDigit : 0));
            if (MayBeginAMarkedText(std::string_view(utf8_.Bytes(b), utf8_.Size(b))))
                flags_[byte] |= kMarkStart;
        }
    }

    // The records' rows at out, which has room for kMostRowBytes a record;
    // answers their end. Counts the records with a length byte beyond its
    // field into overlong.
    char* Rows(std::span<const TFilmRecord> records, char* out, std::uint64_t& overlong) const {
        for (const TFilmRecord& record : records) {
            if (BeyondField(record.Title) || BeyondField(record.Genre) ||
                BeyondField(record.Country))
                ++overlong;
            out = Text(record.Title, out);
            *out++ = separator_;
            out = Text(record.Genre, out);
            *out++ = separator_;
            out = Text(record.Country, out);
            *out++ = separator_;
            out = std::to_chars(out, out + 11, record.Year.Value()).ptr;
            *out++ = separator_;
            out = std::to_chars(out, out + 11, record.Duration.Value()).ptr;
            *out++ = '\r';
            *out++ = '\n';
        }
        return out;
    }

private:
    // The field's text, as far as its length byte and its room allow, marked
    // when a spreadsheet would run or change it, and quoted as RFC 4180
    // quotes.
    template <std::size_t Room>
    char* Text(const TFilmRecord::TShortString<Room>& field, char* const out) const {
        // Hot: relies on every entry of utf8_ having four bytes to copy, and
        // on the room after out (kMostRowBytes) for the last one's spare.
        char* at = out;
        unsigned flags = 0;
        const std::size_t length = field.UsableLength();
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t byte = field.Chars[i];
            std::memcpy(at, utf8_.Bytes(byte), 4);
            at += utf8_.Size(byte);
            flags |= flags_[byte];
        }
        const bool markStart = length != 0 && (flags_[field.Chars[0]] & kMarkStart) != 0;
        if ((flags & (kQuoted | kDigit)) == 0 && !markStart)
            return at;
        const std::string_view utf8(out, static_cast<std::size_t>(at - out));
        const bool digits = (flags & kDigit) != 0;
        const bool mark = (digits || markStart) && NeedsMark(utf8, digits);
        if (!mark && (flags & kQuoted) == 0)
            return at;
        char text[1 + Room * 4];
        std::size_t size = 0;
        if (mark)
            text[size++] = '\'';
        std::memcpy(text + size, utf8.data(), utf8.size());
        size += utf8.size();
        at = out;
        if ((flags & kQuoted) == 0) {
            std::memcpy(at, text, size);
            return at + size;
        }
        *at++ = '"';
        for (std::size_t i = 0; i < size; ++i) {
            if (text[i] == '"')
                *at++ = '"';
            *at++ = text[i];
        }
        *at++ = '"';
        return at;
    }

    static constexpr std::uint8_t kQuoted = 1; // makes the CSV field quoted
    static constexpr std::uint8_t kDigit = 2;
    static constexpr std::uint8_t kMarkStart = 4;
    TCodePageUtf8 utf8_;
    char separator_;
    std::uint8_t flags_[256] = {};
};

// A block of films on its way out: read, made into rows, written.
struct TExportBlock {
    explicit TExportBlock(os::FileHandle input)
        : reader(input), rows(new char[FilmBlockRecords * kMostRowBytes]) {}
    TFilmRecordReader reader;
    std::span<const TFilmRecord> records;
    std::unique_ptr<char[]> rows;
    std::size_t size = 0;
    std::uint64_t overlong = 0;
    bool made = false; // rows made, to be written
};

// Every whole record of the input, in order, as rows, each block handed to
// write whole. With more than one processor, threads of their own make the
// rows while this one reads and writes: the same rows in the same order,
// as only this thread writes, in the order the blocks were read.
class TExportRun {
public:
    TExportRun(os::FileHandle input, const TRowEncoder& encoder, unsigned processors)
        : encoder_(encoder) {
        // Beyond four threads making rows, reading and writing are all the
        // time there is.
        const unsigned makers = processors > 1 ? std::min(processors, 4u) : 0;
        const std::size_t blocks = makers == 0 ? 1 : 2 * makers + 2;
        for (std::size_t i = 0; i < blocks; ++i)
            blocks_.push_back(std::make_unique<TExportBlock>(input));
        for (unsigned i = 0; i < makers; ++i)
            makers_.push_back(os::StartWorkerThread([this] { MakeRows(); }));
    }
    ~TExportRun() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        toMake_.notify_all();
        for (std::thread& thread : makers_)
            thread.join();
    }

    // Reads and writes to the end, or to the first failure: readFailure for
    // the input's, the answer for the output's.
    template <typename Write> TIoResult Run(Write write, TIoResult& readFailure) {
        std::uint64_t position = 0;
        std::size_t read = 0;    // blocks read
        std::size_t written = 0; // blocks written
        bool ended = false;
        for (;;) {
            TExportBlock* next = written < read ? blocks_[written % blocks_.size()].get() : nullptr;
            if (next != nullptr && Made(*next)) {
                if (const TIoResult code = write(std::string_view(next->rows.get(), next->size)); code != ioOk)
                    return code;
                overlong_ += next->overlong;
                ++written;
                continue;
            }
            if (!ended && read - written < blocks_.size()) {
                TExportBlock& block = *blocks_[read % blocks_.size()];
                block.reader.Seek(position);
                if (const TIoResult code = block.reader.Next(block.records); code != ioOk) {
                    readFailure = code;
                    ended = true;
                } else if (block.records.empty()) {
                    tail_ = block.reader.Tail().size();
                    ended = true;
                } else {
                    position = block.reader.Position();
                    ++read;
                    Make(block);
                }
                continue;
            }
            if (next == nullptr)
                return ioOk;
            WaitUntilMade(*next);
        }
    }

    std::uint64_t Overlong() const { return overlong_; }
    std::size_t Tail() const { return tail_; }

private:
    void Encode(TExportBlock& block) const {
        block.overlong = 0;
        block.size = static_cast<std::size_t>(
            encoder_.Rows(block.records, block.rows.get(), block.overlong) - block.rows.get());
    }
    void Make(TExportBlock& block) {
        if (makers_.empty()) {
            Encode(block);
            block.made = true;
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            block.made = false;
            queue_.push_back(&block);
        }
        toMake_.notify_one();
    }
    bool Made(const TExportBlock& block) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return block.made;
    }
    void WaitUntilMade(const TExportBlock& block) {
        std::unique_lock<std::mutex> lock(mutex_);
        made_.wait(lock, [&] { return block.made; });
    }
    void MakeRows() {
        for (;;) {
            TExportBlock* block = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                toMake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                block = queue_.front();
                queue_.pop_front();
            }
            Encode(*block);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                block->made = true;
            }
            made_.notify_one();
        }
    }

    const TRowEncoder& encoder_;
    std::vector<std::unique_ptr<TExportBlock>> blocks_;
    std::vector<std::thread> makers_;
    std::mutex mutex_;
    std::condition_variable toMake_;
    std::condition_variable made_;
    std::deque<TExportBlock*> queue_;
    bool stop_ = false;
    std::uint64_t overlong_ = 0;
    std::size_t tail_ = 0;
};

} // namespace

int ExportFilms(const TTool& tool) {
    const TToolOptions& options = tool.Options;
    const std::u16string& films = options.files.front();

    os::TFile input;
    if (const TIoResult code = os::OpenForReading(films, os::TToRead::FilmFile, input); code != ioOk) {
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

    // The headings go out with the first block's rows, so that a small
    // file is one write.
    TStringOutput headings;
    {
        TCsvWriter csv(headings, options.excel ? ';' : ',');
        if (options.excel)
            csv.ByteOrderMark();
        WriteHeadings(csv);
        static_cast<void>(csv.Flush()); // a string takes every write
    }
    std::string first = std::move(headings.text);
    const auto write = [&](std::string_view rows) {
        if (first.empty())
            return output->Write(rows);
        first += rows;
        const TIoResult code = output->Write(first);
        first.clear();
        first.shrink_to_fit();
        return code;
    };

    const TRowEncoder encoder(tool.CodePage, options.excel ? ';' : ',');
    TExportRun run(input.Handle(), encoder, tool.Environment.processors);
    TIoResult readFailure = ioOk;
    TIoResult code = run.Run(write, readFailure);
    if (code == ioOk && readFailure == ioOk && !first.empty())
        code = output->Write(first);
    if (code != ioOk) {
        if (toFile)
            tool.Error(tool.FileFailure(*options.output, code));
        else
            tool.Error(tool.StandardOutputFailure(code));
        return exitFailed;
    }
    if (readFailure != ioOk) {
        tool.Error(tool.FileFailure(films, readFailure));
        return exitFailed;
    }
    const std::size_t tail = run.Tail();
    const std::uint64_t overlong = run.Overlong();
    if (toFile) {
        if (const TIoResult code = file.Commit(options.force); code != ioOk) {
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
