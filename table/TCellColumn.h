#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts of one grid column, kept back to back in one buffer with a small
// span per row. A million loaded films then cost a few allocations instead
// of one per cell, and moving rows up moves spans, not texts.
class TCellColumn {
public:
    std::size_t Size() const { return spans_.size(); }
    std::u16string_view Get(std::size_t row) const;
    void Set(std::size_t row, std::u16string_view text);
    // Room for this many rows, and for this many more characters, so that
    // a long run of appended rows never copies what it has appended so far.
    void Reserve(std::size_t rows, std::size_t moreCharacters);
    // Row i takes row i + 1's text for i from first to last - 1; row `last`
    // keeps its own.
    void CopyUp(std::size_t first, std::size_t last);

private:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    void Compact(std::size_t room);

    std::vector<Span> spans_;
    std::u16string text_;
    // The characters the spans refer to, counted once per span: what a
    // compaction would keep at most.
    std::size_t live_ = 0;
};
