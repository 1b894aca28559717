#pragma once

#include "table/TRowOrder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts of one grid column, kept back to back in large chunks with a
// small span per row. A million loaded films then cost a few allocations
// instead of one per cell, and moving rows up moves no text at all.
class TCellColumn {
public:
    // What a row costs the column besides its text's characters.
    static constexpr std::size_t BytesPerRow = 8;

    // How many stored rows the column keeps a span for.
    std::size_t Size() const { return spans_.size(); }
    std::u16string_view Get(std::size_t row) const;
    void Set(std::size_t row, std::u16string_view text);
    // Room for this many rows, so that a long run of appended rows never
    // copies the spans appended so far. The texts need no room made: they
    // go into chunks that never move.
    void Reserve(std::size_t rows);
    // Rows first to last - 1 take the texts of the rows below them, and row
    // `last` keeps its own; however many rows that is, a few spans change.
    void MoveRowsUp(std::size_t first, std::size_t last);

private:
    friend class TStoreProbe; // tests weigh what the column wrote against what it holds

    struct Span {
        // The chunk's number in the top bits, the place in it below.
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    static_assert(sizeof(Span) == BytesPerRow);

    // A chunk's characters never move once written, so a text stays where
    // it is however much the column grows: growing copies nothing, and a
    // cell copied onto another can be appended straight from where it lies.
    // Ordinary heap memory: huge pages were tried, and on the virtual
    // machines we measure on, whose host takes freed huge pages back, they
    // made every load after the first slower, and a large one most of all.
    using TChunk = std::vector<char16_t>;

    const char16_t* At(std::uint32_t offset) const;
    void Put(std::size_t stored, Span span);
    std::uint32_t Shared(std::u16string_view text);
    std::uint32_t Append(std::u16string_view text);
    void StartChunk(std::size_t capacity);

    // By stored row; the order says which stored row each row shows.
    std::vector<Span> spans_;
    TRowOrder order_;
    // The chunks in the order they were made; texts go into the last one.
    std::vector<TChunk> chunks_;
    // Where each chunk number's characters start. A chunk larger than one
    // number's worth, as a long text needs, takes several numbers in a row,
    // so its texts are addressed like any other.
    std::vector<const char16_t*> starts_;
    // The first number of the last chunk.
    std::size_t lastNumber_ = 0;
    // The last short text written for each of a thousand hashes. A column
    // of films repeats most of its short texts (genres, countries, years,
    // running times); a repeat shares the text already written instead of
    // writing it again, which takes the memory a large load holds down by
    // close to half.
    struct TRecent {
        Span span;
        std::uint32_t tag = 0; // more of the hash, to pass over most others unread
    };
    std::vector<TRecent> recent_;
    // The bytes put into the store: the characters of the texts written and
    // the spans written or moved, each time. A load or a command that writes
    // what the column already holds again and again shows here.
    std::size_t bytesWritten_ = 0;
};
