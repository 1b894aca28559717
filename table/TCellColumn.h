#pragma once

#include "table/TLoadedRecords.h"
#include "table/TRowOrder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The texts of one grid column. Rows a load filled show the records it
// handed over, decoded when asked; the texts written into the column are
// kept back to back in large chunks with a small span per row. A million
// loaded films then cost the column nothing of its own, a million written
// cells a few allocations instead of one per cell, and moving rows up moves
// no text at all.
class TCellColumn {
public:
    // What a written row costs the column besides its text's characters.
    static constexpr std::size_t BytesPerRow = 8;

    std::u16string Get(std::size_t row) const;
    void Set(std::size_t row, std::u16string_view text);
    // Rows row to row + count - 1 show records first on of `records`, in
    // the given column of theirs, as if each had been written there.
    void Load(std::size_t row, std::size_t count, const std::shared_ptr<const TLoadedRecords>& records,
              std::size_t first, int column);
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

    // Stored rows stored to stored + count - 1 show records first on.
    struct TLoaded {
        std::size_t stored = 0;
        std::size_t count = 0;
        std::size_t first = 0;
        std::shared_ptr<const TLoadedRecords> records;
        int column = 0;
        std::size_t End() const { return stored + count; }
    };

    // A chunk's characters never move once written, so a text stays where
    // it is however much the column grows: growing copies nothing, and a
    // cell copied onto another can be appended straight from where it lies.
    // Ordinary heap memory: huge pages were tried, and on the virtual
    // machines we measure on, whose host takes freed huge pages back, they
    // made every load after the first slower, and a large one most of all.
    using TChunk = std::vector<char16_t>;

    const char16_t* At(std::uint32_t offset) const;
    std::u16string TextOf(Span span) const;
    const TLoaded* LoadedAt(std::size_t stored) const;
    Span SpanAt(std::size_t stored) const;
    // The stored row's text as a span, written into the chunks when it is
    // a loaded record's.
    Span SpanFor(std::size_t stored);
    void Put(std::size_t stored, Span span);
    void Cover(TLoaded loaded);
    Span Written(std::u16string_view text);
    std::uint32_t Shared(std::u16string_view text);
    std::uint32_t Append(std::u16string_view text);
    void StartChunk(std::size_t capacity);

    // Which stored row each row shows.
    TRowOrder order_;
    // The loaded stored rows, by their first, none in two.
    std::vector<TLoaded> loaded_;
    // Cells written over loaded ones, by stored row. Only the user's
    // commands write over a loaded cell, a few cells a command.
    std::unordered_map<std::size_t, Span> writtenOverLoaded_;
    // The spans of the other stored rows, in pages made when a span is first
    // written into one: rows past a large load then cost nothing for the
    // rows the load filled.
    std::vector<std::unique_ptr<Span[]>> pages_;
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
    // writing it again.
    struct TRecent {
        Span span;
        std::uint32_t tag = 0; // more of the hash, to pass over most others unread
    };
    std::vector<TRecent> recent_;
    // The bytes put into the store: the characters of the texts written and
    // the spans and loaded ranges written or moved, each time. A load or a
    // command that writes what the column already holds again and again
    // shows here.
    std::size_t bytesWritten_ = 0;
};
