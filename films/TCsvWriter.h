#pragma once

#include "films/TOutput.h"

#include <string>
#include <string_view>

// Rows as RFC 4180 writes them and spreadsheets read them: a field is
// quoted only when it holds the separator, a quote or a line break, and a
// quote in it is doubled; every row ends with CRLF. Rows are gathered into
// large blocks, each handed on whole, so that a block never ends inside a
// character.
class TCsvWriter {
public:
    TCsvWriter(TOutput& output, char separator);

    // The UTF-8 byte-order mark, which some spreadsheet programs need to
    // read the file as UTF-8 at all; before the first row.
    void ByteOrderMark() { block_ += "\xEF\xBB\xBF"; }
    void Field(std::string_view utf8);
    // A field the caller knows to hold no separator, quote or line break.
    void PlainField(std::string_view utf8) {
        if (!firstField_)
            block_ += separator_;
        firstField_ = false;
        block_ += utf8;
    }
    // What makes a field quoted.
    bool Quoted(char c) const { return quoted_[static_cast<unsigned char>(c)]; }
    void EndRow();
    // Hands on what is gathered; answers the first failure of any write.
    TIoResult Flush();
    // The first failure of a write so far; what comes after it is dropped.
    TIoResult Failure() const { return failure_; }

private:
    TOutput& output_;
    char separator_;
    bool quoted_[256] = {}; // what makes a field quoted
    bool firstField_ = true;
    TIoResult failure_ = ioOk;
    std::string block_;
};
