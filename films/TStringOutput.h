#pragma once

#include "films/TOutput.h"

#include <string>
#include <string_view>

// What the tool says, kept as text: for tests and fuzzers, and for the
// headings export sends ahead of its first rows.
class TStringOutput : public TOutput {
public:
    TIoResult Write(std::string_view utf8) override {
        text += utf8;
        return ioOk;
    }
    std::string text;
};
