#include "films/TCsvReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The first block is large enough to hold any header row, which tells the
// separator; the blocks after it can be of any size.
constexpr std::size_t kFirstBlock = 64 * 1024;

// After the block, where a scan through a field stops as at a line end.
constexpr std::uint8_t kEndOfBlock = '\n';

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// A text cut at the field's room may end inside a character: that
// character goes.
std::string_view WithoutCutCharacter(std::string_view text) {
    std::size_t lead = text.size();
    while (lead > 0 && IsContinuation(static_cast<std::uint8_t>(text[lead - 1])))
        --lead;
    if (lead == 0)
        return text;
    const auto byte = static_cast<std::uint8_t>(text[lead - 1]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (text.size() - (lead - 1) < length)
        return text.substr(0, lead - 1);
    return text;
}

} // namespace

TCsvReader::TCsvReader(TSource source, std::size_t blockSize)
    : source_(std::move(source)), buffer_(std::max(blockSize, kFirstBlock) + 1),
      blockSize_(std::max<std::size_t>(blockSize, 1)) {
    for (const std::uint8_t byte : {'"', '\r', '\n'})
        endsQuoted_[byte] = true;
    buffer_[0] = kEndOfBlock;
}

bool TCsvReader::Fail(TCsvFault fault, std::size_t line, std::size_t column) {
    fault_ = fault;
    faultLine_ = line;
    faultColumn_ = column;
    return false;
}

bool TCsvReader::Refill() {
    if (end_ || fault_ != TCsvFault::None)
        return false;
    // The block is about to be read over: what the row has in it goes first.
    if (row_ != nullptr)
        KeepRow(state_ == TState::QuoteInQuoted ? runEnd_ : size_);
    const std::size_t wanted = started_ && size_ != 0 ? blockSize_ : buffer_.size() - 1;
    std::size_t done = 0;
    if (const TIoResult code = source_(buffer_.data(), wanted, done); code != ioOk) {
        ioCode_ = code;
        return Fail(TCsvFault::ReadFailed, line_, 0);
    }
    size_ = done;
    at_ = 0;
    buffer_[size_] = kEndOfBlock;
    runStart_ = 0;
    runEnd_ = 0;
    if (done < wanted)
        end_ = true;
    return size_ > 0;
}

bool TCsvReader::Start() {
    if (!Fill())
        return false;
    started_ = true;
    FindSeparator();
    return true;
}

// The first row is the header, and its columns are split by commas,
// semicolons or tabs: whichever it has unquoted, or, with more than one,
// the one that makes the five columns of a film, else the one it has most
// of. Separators at the row's end, after its last heading, are a
// spreadsheet's empty columns and count for none, and a row of nothing but
// those is no header.
void TCsvReader::FindSeparator() {
    constexpr char kSeparators[] = {',', ';', '\t'};
    std::size_t counts[3] = {};
    std::size_t trailing[3] = {}; // since the last byte that was none of them
    bool quoted = false;
    bool content = false; // anything but separators, spaces and empty quotes
    for (std::size_t i = at_; i < size_; ++i) {
        const std::uint8_t byte = buffer_[i];
        if (!quoted && (byte == '\r' || byte == '\n')) {
            if (content)
                break;
            std::fill(std::begin(counts), std::end(counts), 0);
            std::fill(std::begin(trailing), std::end(trailing), 0);
            continue;
        }
        const char* const found =
            quoted ? std::end(kSeparators)
                   : std::find(std::begin(kSeparators), std::end(kSeparators), byte);
        if (found != std::end(kSeparators)) {
            const auto which = static_cast<std::size_t>(found - kSeparators);
            ++counts[which];
            ++trailing[which];
            continue;
        }
        if (byte == '"')
            quoted = !quoted;
        else if (byte != ' ')
            content = true;
        if (byte != ' ')
            std::fill(std::begin(trailing), std::end(trailing), 0);
    }
    std::size_t fives = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        counts[i] -= trailing[i];
        fives += counts[i] == 4 ? 1 : 0;
    }
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < 3; ++i)
        if (fives == 1 ? counts[i] == 4 : counts[i] > counts[chosen])
            chosen = i;
    separator_ = kSeparators[chosen];
    for (int byte = 0; byte < 256; ++byte)
        endsPlain_[byte] = byte == separator_ || byte == '"' || byte == '\r' || byte == '\n';
}

void TCsvReader::EndOfLine(std::uint8_t byte) {
    if (byte == '\n' && afterCr_) {
        afterCr_ = false; // the second half of a CRLF
        return;
    }
    ++line_;
    afterCr_ = byte == '\r';
}

void TCsvReader::BeginField(TCsvRow& row) {
    ++row.count_;
    field_ = row.count_ <= KeptFields ? &row.fields[row.count_ - 1] : &overflow_;
    field_->characters = 0;
    field_->cut = false;
    field_->line = line_;
    state_ = TState::FieldStart;
    runStart_ = at_;
    inKept_ = false;
    decoder_.Reset();
}

bool TCsvReader::EndField(TCsvRow& row) {
    if (decoder_.InCharacter())
        return Fail(TCsvFault::NotUtf8, field_->line, row.count_);
    if (field_->characters != 0)
        row.filled = row.count_;
    return true;
}

void TCsvReader::Keep(const std::uint8_t* first, std::size_t count) {
    std::string& kept = field_->kept;
    if (!inKept_) {
        kept.clear();
        inKept_ = true;
    }
    const std::size_t room = FieldRoom - kept.size();
    if (count > room) {
        field_->cut = true;
        count = room;
    }
    kept.append(reinterpret_cast<const char*>(first), count);
}

void TCsvReader::EndText(std::size_t end) {
    std::string_view text;
    if (inKept_) {
        Keep(buffer_.data() + runStart_, end - runStart_);
        text = field_->kept;
    } else {
        text = std::string_view(reinterpret_cast<const char*>(buffer_.data()) + runStart_,
                                end - runStart_);
        if (text.size() > FieldRoom) {
            field_->cut = true;
            text = text.substr(0, FieldRoom);
        }
    }
    field_->text = field_->cut ? WithoutCutCharacter(text) : text;
}

void TCsvReader::KeepRow(std::size_t runEnd) {
    const std::size_t ended = std::min(row_->count_ - 1, KeptFields);
    for (std::size_t i = 0; i < ended; ++i) {
        TCsvField& field = row_->fields[i];
        if (field.text.data() != field.kept.data()) {
            field.kept.assign(field.text);
            field.text = field.kept;
        }
    }
    Keep(buffer_.data() + runStart_, runEnd - runStart_);
}

bool TCsvReader::Take(const TCsvRow& row, const std::uint8_t* first, std::size_t count) {
    std::size_t characters = field_->characters;
    char32_t c = 0;
    for (const std::uint8_t* p = first; p != first + count; ++p) {
        switch (decoder_.Take(*p, c)) {
        case TUtf8Decoder::TStep::Character:
            ++characters;
            break;
        case TUtf8Decoder::TStep::More:
            break;
        case TUtf8Decoder::TStep::Malformed:
        case TUtf8Decoder::TStep::Broken:
            return Fail(TCsvFault::NotUtf8, field_->line, row.count_);
        }
    }
    field_->characters = characters;
    return true;
}

bool TCsvReader::Scan(const TCsvRow& row, const bool* ends, std::size_t& end) {
    const std::uint8_t* const p = buffer_.data();
    const std::uint8_t* const q = p + at_;
    const std::uint8_t* rest = q;
    while (!ends[*rest])
        ++rest;
    if (rest != q && !Take(row, q, static_cast<std::size_t>(rest - q)))
        return false;
    end = static_cast<std::size_t>(rest - p);
    if (end != at_) {
        afterCr_ = false;
        at_ = end;
    }
    return true;
}

bool TCsvReader::ToNextRow() {
    row_ = nullptr;
    if (fault_ != TCsvFault::None)
        return false;
    if (!started_ && !Start())
        return false;
    // A line with nothing on it is no row.
    for (;;) {
        if (!Fill())
            return false;
        const std::uint8_t byte = buffer_[at_];
        if (byte != '\r' && byte != '\n')
            return true;
        ++at_;
        EndOfLine(byte);
    }
}

std::string_view TCsvReader::RowsAhead() {
    if (!ToNextRow())
        return {};
    return std::string_view(reinterpret_cast<const char*>(buffer_.data()) + at_, size_ - at_);
}

void TCsvReader::Passed(std::size_t bytes, std::size_t lines, bool endedByCr) {
    if (bytes == 0)
        return;
    at_ += bytes;
    line_ += lines;
    afterCr_ = endedByCr;
}

bool TCsvReader::Next(TCsvRow& row) {
    if (!ToNextRow())
        return false;
    if (row.fields.size() < KeptFields)
        row.fields.resize(KeptFields);
    row.line = line_;
    row.count_ = 0;
    row.filled = 0;
    row_ = &row;
    BeginField(row);
    const auto separator = static_cast<std::uint8_t>(separator_);
    for (;;) {
        if (!Fill()) {
            if (fault_ != TCsvFault::None)
                return false;
            if (state_ == TState::Quoted)
                return Fail(TCsvFault::UnclosedQuote, field_->line, row.count_);
            EndText(state_ == TState::QuoteInQuoted ? runEnd_ : size_);
            return EndField(row);
        }
        const std::uint8_t* const p = buffer_.data();
        switch (state_) {
        case TState::FieldStart:
            if (p[at_] == '"') {
                ++at_;
                afterCr_ = false;
                state_ = TState::Quoted;
            } else {
                state_ = TState::Plain;
            }
            runStart_ = at_;
            break;
        case TState::Plain: {
            std::size_t end = 0;
            if (!Scan(row, endsPlain_, end))
                return false;
            if (end == size_)
                break; // the field goes on in the next block
            const std::uint8_t byte = p[end];
            if (byte == '"')
                return Fail(TCsvFault::QuoteInPlainField, line_, row.count_);
            ++at_;
            EndText(end);
            if (byte == separator) {
                afterCr_ = false;
                if (!EndField(row))
                    return false;
                BeginField(row);
                break;
            }
            EndOfLine(byte);
            return EndField(row);
        }
        case TState::Quoted: {
            std::size_t end = 0;
            if (!Scan(row, endsQuoted_, end))
                return false;
            if (end == size_)
                break;
            const std::uint8_t byte = p[end];
            ++at_;
            if (byte == '"') {
                afterCr_ = false;
                runEnd_ = end;
                state_ = TState::QuoteInQuoted;
            } else {
                // A line break inside the field is part of its text.
                if (!Take(row, p + end, 1))
                    return false;
                EndOfLine(byte);
            }
            break;
        }
        case TState::QuoteInQuoted: {
            const std::uint8_t byte = p[at_];
            if (byte == '"') {
                // Two quotes are one of the text: the text up to the first
                // is kept with one quote, and the field goes on after the
                // second.
                if (!Take(row, p + at_, 1))
                    return false;
                Keep(p + runStart_, runEnd_ - runStart_);
                Keep(p + at_, 1);
                ++at_;
                runStart_ = at_;
                afterCr_ = false;
                state_ = TState::Quoted;
                break;
            }
            if (byte == separator) {
                ++at_;
                afterCr_ = false;
                EndText(runEnd_);
                if (!EndField(row))
                    return false;
                BeginField(row);
                break;
            }
            if (byte == '\r' || byte == '\n') {
                ++at_;
                EndText(runEnd_);
                EndOfLine(byte);
                return EndField(row);
            }
            return Fail(TCsvFault::TextAfterQuote, line_, row.count_);
        }
        }
    }
}
