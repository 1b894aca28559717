#pragma once

// A CSV in memory as the tool's reader reads it, for the tests and for the
// fuzzer, which has no test framework: nothing here reports a failure
// itself.

#include "filmfile/TAnsiCodePage.h"
#include "films/TCsvReader.h"
#include "films/TCsvWriter.h"
#include "films/TInputText.h"
#include "films/TOutput.h"
#include "films/TStringOutput.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Gives the reader the text's bytes as a file would, as many as it asks
// for. The text must outlive the reader.
inline TCsvReader::TSource SourceOf(const std::string& text) {
    return [&text, at = std::size_t{0}](void* data, std::size_t size, std::size_t& done) mutable {
        done = std::min(size, text.size() - at);
        std::memcpy(data, text.data() + at, done);
        at += done;
        return ioOk;
    };
}

using TCsvRows = std::vector<std::vector<std::string>>;

// Every row the reader gave, field for field as far as it keeps them, and
// how it ended.
struct TCsvRead {
    TCsvRows rows;
    std::vector<std::size_t> lines;
    TCsvFault fault = TCsvFault::None;
    std::size_t faultLine = 0;
    std::size_t faultColumn = 0;
    char separator = 0;
    bool byteOrderMark = false;
    TTextEncoding encoding = TTextEncoding::Utf8;
};

// Read as the tool reads it: decoded by TInputText as `encoding` says, or
// as the bytes say when it is none; by default as UTF-8, so that what the
// reader itself finds is what is seen.
inline TCsvRead ReadCsv(const std::string& text, std::size_t blockSize = 1 << 20,
                        std::optional<TTextEncoding> encoding = TTextEncoding::Utf8,
                        unsigned codePage = 1251) {
    TInputText input(SourceOf(text), TAnsiCodePage(codePage), encoding);
    TCsvReader reader([&input](void* data, std::size_t size,
                               std::size_t& done) { return input.Read(data, size, done); },
                      blockSize);
    TCsvRead read;
    TCsvRow row;
    while (reader.Next(row)) {
        std::vector<std::string> fields;
        for (std::size_t i = 0; i < std::min(row.Count(), TCsvReader::KeptFields); ++i)
            fields.emplace_back(row.fields[i].text);
        read.rows.push_back(fields);
        read.lines.push_back(row.line);
    }
    read.fault = reader.Fault();
    read.faultLine = reader.FaultLine();
    read.faultColumn = reader.FaultColumn();
    read.separator = reader.Separator();
    read.byteOrderMark = input.ByteOrderMark();
    read.encoding = input.Encoding();
    return read;
}

// The bytes of UTF-16 text, the low byte of each unit first or last.
inline std::string Utf16(std::u16string_view text, bool little) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

// The rows as the tool's writer writes them; empty when a write failed.
inline std::string Written(const TCsvRows& rows, char separator) {
    TStringOutput output;
    TCsvWriter csv(output, separator);
    for (const auto& row : rows) {
        for (const auto& field : row)
            csv.Field(field);
        csv.EndRow();
    }
    return csv.Flush() == ioOk ? output.text : std::string();
}
