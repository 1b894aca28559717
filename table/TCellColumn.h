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
// kept back to back with a small span per row. A million loaded films then
// cost the column nothing of its own, and moving rows up moves no text.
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
        // Where the text starts among the column's texts.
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

    std::u16string TextOf(Span span) const;
    const TLoaded* LoadedAt(std::size_t stored) const;
    Span SpanAt(std::size_t stored) const;
    // The stored row's text as a span, appended to the texts when it is a
    // loaded record's.
    Span SpanFor(std::size_t stored);
    void Put(std::size_t stored, Span span);
    void Cover(TLoaded loaded);
    // The text appended to the column's texts, as a span.
    Span Written(std::u16string_view text);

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
    // Every text written into the column, back to back. Only the user's
    // commands write texts; a load writes none.
    std::u16string texts_;
    // The bytes put into the store: the characters of the texts written and
    // the spans and loaded ranges written or moved, each time. A load or a
    // command that writes what the column already holds again and again
    // shows here.
    std::size_t bytesWritten_ = 0;
};
