#pragma once

#include "films/TOutput.h"

#include <string>
#include <string_view>

// For tests and fuzzers: what the tool says, kept as text.
class TStringOutput : public TOutput {
public:
    TIoResult Write(std::string_view utf8) override {
        text += utf8;
        return ioOk;
    }
    std::string text;
};
