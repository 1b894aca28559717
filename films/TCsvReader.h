#pragma once

#include "os/TIoResult.h"
#include "text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One field as read: its text (UTF-8, well formed) up to a cap, and how long
// it really is. No field of a film needs more than the cap holds, so a
// longer one keeps only its start, and memory stays the same whatever the
// input is.
struct TCsvField {
    // Valid until the reader reads the next row. Most often it lies in the
    // reader's block as it was read; `kept` holds it when it cannot.
    std::string_view text;
    std::size_t characters = 0;
    bool cut = false;
    std::size_t line = 0; // where the field starts
    std::string kept;
};

// A row's texts may lie in its own fields, which a copy would not carry
// along, so a row can be moved but not copied.
struct TCsvRow {
    TCsvRow() = default;
    TCsvRow(const TCsvRow&) = delete;
    TCsvRow& operator=(const TCsvRow&) = delete;
    TCsvRow(TCsvRow&&) = default;
    TCsvRow& operator=(TCsvRow&&) = default;

    std::size_t line = 0; // where the row starts, counting from 1
    // The first fields of the row; Count() tells how many it has in all.
    std::vector<TCsvField> fields;
    // How many up to the last one that holds anything: a spreadsheet leaves
    // empty fields after the last column it was given, and rows of nothing
    // but empty fields.
    std::size_t filled = 0;

    std::size_t Count() const { return count_; }
    bool Empty() const { return filled == 0; }

private:
    friend class TCsvReader; // which counts them as it reads
    std::size_t count_ = 0;
};

enum class TCsvFault {
    None,
    ReadFailed,        // the input could not be read: IoCode() says why
    NotUtf8,           // bytes that are not UTF-8 text
    UnclosedQuote,     // a quoted field that never ends
    TextAfterQuote,    // a character after a quoted field's closing quote
    QuoteInPlainField, // a quote inside a field that does not start with one
};

// A CSV reader as RFC 4180 has it and as spreadsheets write it: fields split
// by a separator (a comma, the semicolon of spreadsheets whose language
// writes decimal commas, or the tab of their "Unicode text", found from the
// first row), fields with a separator, a quote or a line break quoted, a
// quote in a quoted field doubled; rows ended by CRLF, LF or CR; UTF-8, as
// TInputText makes of whatever the file holds. A line with nothing on it is
// no row. Nothing is guessed: whatever is not well formed is a fault with
// the line and column where it is.
//
// It reads through a source in large blocks and keeps one row at a time, so
// it takes the same memory for any size of input. A field's text is not
// copied out of the block unless it has to be: when the field goes on in
// the next block, or holds a doubled quote.
class TCsvReader {
public:
    // Reads up to `size` bytes into `data`, fewer only at the end; answers an
    // I/O result code.
    using TSource = std::function<TIoResult(void* data, std::size_t size, std::size_t& done)>;

    // The most bytes of a field that are kept: a title of 20 characters of
    // four bytes each fits many times over.
    static constexpr std::size_t FieldRoom = 256;
    // The most fields of a row that are kept; the rest are only counted.
    static constexpr std::size_t KeptFields = 8;

    explicit TCsvReader(TSource source, std::size_t blockSize = 1 << 20);

    // The next row; false at the end of the input or at a fault.
    bool Next(TCsvRow& row);

    // For a caller that reads the most common rows itself, straight from
    // the block (TPlainFilmRows): the bytes of the block from the start of
    // the next row, past any empty lines, reading the next block if need
    // be; empty at the end of the input or at a fault. A byte that ends a
    // line follows them, no part of the input.
    std::string_view RowsAhead();
    // The caller took the first `bytes` of them: `lines` whole lines, the
    // last ended by a CR alone when `endedByCr`.
    void Passed(std::size_t bytes, std::size_t lines, bool endedByCr);

    TCsvFault Fault() const { return fault_; }
    std::size_t FaultLine() const { return faultLine_; }
    std::size_t FaultColumn() const { return faultColumn_; }
    TIoResult IoCode() const { return ioCode_; }

    char Separator() const { return separator_; }

private:
    enum class TState { FieldStart, Plain, Quoted, QuoteInQuoted };

    // Whether there is a byte to read at at_, reading the next block if
    // need be.
    bool Fill() { return at_ < size_ || Refill(); }
    bool Refill();
    bool Start();
    // Past any empty lines to the next row's first byte; false at the end
    // of the input or at a fault.
    bool ToNextRow();
    void FindSeparator();
    void BeginField(TCsvRow& row);
    bool EndField(TCsvRow& row);
    // The field's text is what was kept of it and the bytes from runStart_
    // to `end` in the block.
    void EndText(std::size_t end);
    // Keeps the bytes in the field's own text, up to its room.
    void Keep(const std::uint8_t* first, std::size_t count);
    // The texts of the row so far, out of the block before it is read over.
    void KeepRow(std::size_t runEnd);
    // Through the field's text from at_ up to the first byte that `ends`
    // it or the block's end, checking it as UTF-8: where that byte is.
    bool Scan(const TCsvRow& row, const bool* ends, std::size_t& end);
    // Checks the bytes as UTF-8, counting their characters.
    bool Take(const TCsvRow& row, const std::uint8_t* first, std::size_t count);
    bool Fail(TCsvFault fault, std::size_t line, std::size_t column);
    void EndOfLine(std::uint8_t byte);

    TSource source_;
    // The block read, and one byte more after it that ends any field, so
    // that a scan through a field needs no other test for the block's end.
    std::vector<std::uint8_t> buffer_;
    std::size_t blockSize_;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    bool end_ = false;
    bool started_ = false;

    char separator_ = ',';
    bool endsPlain_[256] = {};  // the separator, the quote and the line ends
    bool endsQuoted_[256] = {}; // the quote and the line ends

    std::size_t line_ = 1;
    bool afterCr_ = false; // the last line end was a CR: an LF now ends no other line

    // The row being read, and its field being read: where its text goes,
    // where the bytes of it still in the block begin (and, after a closing
    // quote, end), whether some of it is kept already, and the character
    // being decoded.
    TCsvRow* row_ = nullptr;
    TState state_ = TState::FieldStart;
    TCsvField* field_ = nullptr;
    TCsvField overflow_;
    std::size_t runStart_ = 0;
    std::size_t runEnd_ = 0;
    bool inKept_ = false;
    TUtf8Decoder decoder_;

    TCsvFault fault_ = TCsvFault::None;
    std::size_t faultLine_ = 0;
    std::size_t faultColumn_ = 0;
    TIoResult ioCode_ = ioOk;
};
