#include "table/TCellColumn.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Spans hold 32-bit offsets into the buffer.
constexpr std::size_t kMostCharacters = std::numeric_limits<std::uint32_t>::max();
// Below this much text a column is never compacted: copying it costs more
// than the room it would give back.
constexpr std::size_t kCompactFloor = 1 << 16;

} // namespace

std::u16string_view TCellColumn::Get(std::size_t row) const {
    if (row >= spans_.size())
        return {};
    const Span span = spans_[row];
    return std::u16string_view(text_.data() + span.offset, span.length);
}

void TCellColumn::Set(std::size_t row, std::u16string_view text) {
    if (row >= spans_.size()) {
        if (text.empty())
            return; // reads as empty already; no need to grow for it
        if (row == spans_.size())
            spans_.emplace_back(); // the usual case: a row appended
        else
            spans_.resize(row + 1);
    }
    Span& old = spans_[row];
    live_ -= old.length;
    old = Span{};
    if (text.empty())
        return;
    if (text.size() > kMostCharacters)
        throw std::length_error("Text too long for the table");

    // The text may be another cell of this column (a row copied onto
    // another); keep hold of it by its place, since growing the buffer moves it.
    const char16_t* base = text_.data();
    const bool ownText = text.data() >= base && text.data() < base + text_.size();
    const std::size_t ownOffset = ownText ? static_cast<std::size_t>(text.data() - base) : 0;

    const std::size_t needed = text_.size() + text.size();
    if (needed > kMostCharacters || (text_.size() > kCompactFloor && text_.size() > 2 * live_)) {
        if (ownText) {
            // Compaction rearranges the buffer; take a copy of the text first.
            const std::u16string copy(text);
            Compact(copy.size());
            spans_[row] = Span{static_cast<std::uint32_t>(text_.size()),
                               static_cast<std::uint32_t>(copy.size())};
            text_.append(copy);
            live_ += copy.size();
            return;
        }
        Compact(text.size());
    }
    const std::size_t offset = text_.size();
    if (ownText)
        text_.append(text_, ownOffset, text.size());
    else
        text_.append(text);
    spans_[row] = Span{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(text.size())};
    live_ += text.size();
}

void TCellColumn::Reserve(std::size_t rows, std::size_t moreCharacters) {
    spans_.reserve(rows);
    const std::size_t characters = std::min(text_.size() + moreCharacters, kMostCharacters);
    if (characters > text_.capacity())
        text_.reserve(characters);
}

void TCellColumn::CopyUp(std::size_t first, std::size_t last) {
    if (last <= first || first >= spans_.size())
        return; // every row involved already reads as empty
    if (spans_.size() <= last)
        spans_.resize(last + 1);
    live_ -= spans_[first].length;
    std::move(spans_.begin() + static_cast<std::ptrdiff_t>(first + 1),
              spans_.begin() + static_cast<std::ptrdiff_t>(last + 1),
              spans_.begin() + static_cast<std::ptrdiff_t>(first));
    // Row `last` now shares its text with the row above it; texts are never
    // changed in place, so sharing is safe.
    spans_[last] = spans_[last - 1];
    live_ += spans_[last].length;
}

void TCellColumn::Compact(std::size_t room) {
    if (live_ + room > kMostCharacters)
        throw std::length_error("Too much text for the table");
    std::u16string compacted;
    compacted.reserve(live_ + room);
    for (Span& span : spans_) {
        if (span.length == 0) {
            span.offset = 0;
            continue;
        }
        const std::size_t offset = compacted.size();
        compacted.append(text_, span.offset, span.length);
        span.offset = static_cast<std::uint32_t>(offset);
    }
    text_ = std::move(compacted);
}
