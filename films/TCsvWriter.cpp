/*
 * Gathers CSV rows in memory: fields are appended to one block, EndRow closes the row and calls
 * Flush once the block has reached kBlock, and the caller must call Flush itself for the rows left
 * at the end.
 */
#include "films/TCsvWriter.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;

} // namespace

TCsvWriter::TCsvWriter(TOutput& output, char separator) : output_(output), separator_(separator) {
    for (const char c : {separator, '"', '\r', '\n'})
        quoted_[static_cast<unsigned char>(c)] = true;
    block_.reserve(kBlock + 4096);
}

void TCsvWriter::Field(std::string_view utf8) {
    if (!firstField_)
        block_ += separator_;
    firstField_ = false;
    bool quote = false;
    for (const char c : utf8)
        quote |= quoted_[static_cast<unsigned char>(c)];
    if (!quote) {
        block_ += utf8;
        return;
    }
    block_ += '"';
    for (const char c : utf8) {
        if (c == '"')
            block_ += '"';
        block_ += c;
    }
    block_ += '"';
}

void TCsvWriter::EndRow() {
    block_ += "\r\n";
    firstField_ = true;
    // A failure stays, for Flush and Failure to tell.
    if (block_.size() >= kBlock)
        static_cast<void>(Flush());
}

TIoResult TCsvWriter::Flush() {
    if (!block_.empty() && failure_ == ioOk)
        failure_ = output_.Write(block_);
    // Emptied after a failed write too, so that further rows cannot pile up in memory.
    block_.clear();
    return failure_;
}
