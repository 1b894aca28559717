#include "films/TCsvReader.h"

#include <algorithm>
#include <utility>

namespace {

// The first block is large enough to hold any header row, which tells the
// separator; the blocks after it can be of any size.
constexpr std::size_t kFirstBlock = 64 * 1024;

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// A text cut at the field's room may end inside a character: that
// character goes.
void DropCutCharacter(std::string& text) {
    std::size_t lead = text.size();
    while (lead > 0 && IsContinuation(static_cast<std::uint8_t>(text[lead - 1])))
        --lead;
    if (lead == 0)
        return;
    const auto byte = static_cast<std::uint8_t>(text[lead - 1]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (text.size() - (lead - 1) < length)
        text.resize(lead - 1);
}

} // namespace

TCsvReader::TCsvReader(TSource source, std::size_t blockSize)
    : source_(std::move(source)), buffer_(std::max(blockSize, kFirstBlock)),
      blockSize_(std::max<std::size_t>(blockSize, 1)) {}

bool TCsvReader::Fail(TCsvFault fault, std::size_t line, std::size_t column) {
    fault_ = fault;
    faultLine_ = line;
    faultColumn_ = column;
    return false;
}

bool TCsvReader::Refill() {
    if (end_ || fault_ != TCsvFault::None)
        return false;
    const std::size_t wanted = started_ && size_ != 0 ? blockSize_ : buffer_.size();
    std::size_t done = 0;
    if (const int code = source_(buffer_.data(), wanted, done)) {
        ioCode_ = code;
        return Fail(TCsvFault::ReadFailed, line_, 0);
    }
    size_ = done;
    at_ = 0;
    if (done < wanted)
        end_ = true;
    return size_ > 0;
}

bool TCsvReader::Start() {
    if (!Fill())
        return false;
    started_ = true;
    const std::uint8_t* p = buffer_.data();
    if (size_ >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return Fail(TCsvFault::Utf16, 1, 0);
    if (size_ >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        at_ = 3;
        byteOrderMark_ = true;
    }
    FindSeparator();
    return true;
}

// The first row is the header, and its columns are split by commas or by
// semicolons: whichever of the two it has unquoted, or, with both, the one
// that makes the five columns of a film.
void TCsvReader::FindSeparator() {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    bool quoted = false;
    bool content = false;
    for (std::size_t i = at_; i < size_; ++i) {
        const std::uint8_t byte = buffer_[i];
        if (byte == '"') {
            quoted = !quoted;
        } else if (!quoted && (byte == '\r' || byte == '\n')) {
            if (content)
                break;
            continue;
        } else if (!quoted && byte == ',') {
            ++commas;
        } else if (!quoted && byte == ';') {
            ++semicolons;
        }
        content = true;
    }
    const bool semicolon = semicolons > 0 && (commas == 0 || (semicolons == 4 && commas != 4));
    separator_ = semicolon ? ';' : ',';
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
    ++row.count;
    if (row.count <= KeptFields) {
        if (row.fields.size() < row.count)
            row.fields.resize(row.count);
        field_ = &row.fields[row.count - 1];
    } else {
        field_ = &overflow_;
    }
    field_->text.clear();
    field_->characters = 0;
    field_->cut = false;
    field_->line = line_;
    pending_ = 0;
    low_ = 0x80;
    high_ = 0xBF;
}

bool TCsvReader::EndField(const TCsvRow& row) {
    if (pending_ != 0)
        return Fail(TCsvFault::NotUtf8, field_->line, row.count);
    if (field_->cut)
        DropCutCharacter(field_->text);
    return true;
}

void TCsvReader::Keep(const std::uint8_t* first, std::size_t count) {
    std::string& text = field_->text;
    if (text.size() < FieldRoom) {
        const std::size_t kept = std::min(count, FieldRoom - text.size());
        text.append(reinterpret_cast<const char*>(first), kept);
        if (kept < count)
            field_->cut = true;
    } else if (count != 0) {
        field_->cut = true;
    }
}

bool TCsvReader::Take(const TCsvRow& row, const std::uint8_t* first, std::size_t count) {
    Keep(first, count);
    // Well-formed UTF-8 only: no overlong form, no surrogate, nothing past
    // U+10FFFF. Each lead byte is one character.
    std::size_t characters = field_->characters;
    const std::uint8_t* p = first;
    const std::uint8_t* const end = first + count;
    while (p != end) {
        const std::uint8_t byte = *p++;
        if (pending_ != 0) {
            if (byte < low_ || byte > high_)
                return Fail(TCsvFault::NotUtf8, field_->line, row.count);
            low_ = 0x80;
            high_ = 0xBF;
            --pending_;
            continue;
        }
        ++characters;
        if (byte < 0x80)
            continue;
        // Two bytes whole in this run, the most common by far, at once.
        if (byte >= 0xC2 && byte <= 0xDF && p != end) {
            if ((*p++ & 0xC0) != 0x80)
                return Fail(TCsvFault::NotUtf8, field_->line, row.count);
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            pending_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            pending_ = 2;
            if (byte == 0xE0)
                low_ = 0xA0;
            else if (byte == 0xED)
                high_ = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            pending_ = 3;
            if (byte == 0xF0)
                low_ = 0x90;
            else if (byte == 0xF4)
                high_ = 0x8F;
        } else {
            return Fail(TCsvFault::NotUtf8, field_->line, row.count);
        }
    }
    field_->characters = characters;
    return true;
}

bool TCsvReader::Next(TCsvRow& row) {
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
            break;
        ++at_;
        EndOfLine(byte);
    }
    row.line = line_;
    row.count = 0;
    BeginField(row);
    enum class TState { FieldStart, Plain, Quoted, QuoteInQuoted } state = TState::FieldStart;
    for (;;) {
        if (!Fill()) {
            if (fault_ != TCsvFault::None)
                return false;
            if (state == TState::Quoted)
                return Fail(TCsvFault::UnclosedQuote, field_->line, row.count);
            return EndField(row);
        }
        const std::uint8_t* p = buffer_.data();
        switch (state) {
        case TState::FieldStart:
            if (p[at_] == '"') {
                ++at_;
                afterCr_ = false;
                state = TState::Quoted;
            } else {
                state = TState::Plain;
            }
            break;
        case TState::Plain: {
            // The field's end and its characters found in one pass: ASCII
            // and whole two-byte sequences here, everything else by Take.
            std::size_t end = at_;
            std::size_t characters = 0;
            if (pending_ == 0) {
                while (end < size_) {
                    const std::uint8_t byte = p[end];
                    if (byte < 0x80) {
                        if (endsPlain_[byte])
                            break;
                        ++end;
                    } else if (byte >= 0xC2 && byte <= 0xDF && end + 1 < size_ &&
                               (p[end + 1] & 0xC0) == 0x80) {
                        end += 2;
                    } else {
                        break;
                    }
                    ++characters;
                }
                Keep(p + at_, end - at_);
                field_->characters += characters;
            }
            std::size_t rest = end;
            while (rest < size_ && !endsPlain_[p[rest]])
                ++rest;
            if (rest > end && !Take(row, p + end, rest - end))
                return false;
            end = rest;
            if (end > at_) {
                afterCr_ = false;
                at_ = end;
            }
            if (end == size_)
                break; // the field goes on in the next block
            const std::uint8_t byte = p[at_];
            if (byte == '"')
                return Fail(TCsvFault::QuoteInPlainField, line_, row.count);
            ++at_;
            if (byte == static_cast<std::uint8_t>(separator_)) {
                afterCr_ = false;
                if (!EndField(row))
                    return false;
                BeginField(row);
                state = TState::FieldStart;
                break;
            }
            EndOfLine(byte);
            return EndField(row);
        }
        case TState::Quoted: {
            std::size_t end = at_;
            while (end < size_ && p[end] != '"' && p[end] != '\r' && p[end] != '\n')
                ++end;
            if (end > at_) {
                if (!Take(row, p + at_, end - at_))
                    return false;
                afterCr_ = false;
                at_ = end;
            }
            if (end == size_)
                break;
            const std::uint8_t byte = p[at_];
            ++at_;
            if (byte == '"') {
                afterCr_ = false;
                state = TState::QuoteInQuoted;
            } else {
                // A line break inside the field is part of its text.
                if (!Take(row, &byte, 1))
                    return false;
                EndOfLine(byte);
            }
            break;
        }
        case TState::QuoteInQuoted: {
            const std::uint8_t byte = p[at_];
            if (byte == '"') {
                if (!Take(row, &byte, 1))
                    return false;
                ++at_;
                afterCr_ = false;
                state = TState::Quoted;
                break;
            }
            if (byte == static_cast<std::uint8_t>(separator_)) {
                ++at_;
                afterCr_ = false;
                if (!EndField(row))
                    return false;
                BeginField(row);
                state = TState::FieldStart;
                break;
            }
            if (byte == '\r' || byte == '\n') {
                ++at_;
                EndOfLine(byte);
                return EndField(row);
            }
            return Fail(TCsvFault::TextAfterQuote, line_, row.count);
        }
        }
    }
}
