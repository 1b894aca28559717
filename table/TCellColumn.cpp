#include "table/TCellColumn.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace {

// Spans hold 32-bit places and lengths.
constexpr std::size_t kMostCharacters = std::numeric_limits<std::uint32_t>::max();

// Spans of rows no load filled go 4096 to a page, 32 KiB.
constexpr unsigned kPageBits = 12;
constexpr std::size_t kPageSpans = std::size_t{1} << kPageBits;

} // namespace

std::u16string TCellColumn::TextOf(Span span) const {
    return texts_.substr(span.offset, span.length);
}

const TCellColumn::TLoaded* TCellColumn::LoadedAt(std::size_t stored) const {
    // The last range that starts at or before the stored row.
    const auto after = std::upper_bound(
        loaded_.begin(), loaded_.end(), stored,
        [](std::size_t s, const TLoaded& loaded) { return s < loaded.stored; });
    if (after == loaded_.begin())
        return nullptr;
    const TLoaded& loaded = *std::prev(after);
    return stored < loaded.End() ? &loaded : nullptr;
}

TCellColumn::Span TCellColumn::SpanAt(std::size_t stored) const {
    const std::size_t page = stored >> kPageBits;
    if (page >= pages_.size() || !pages_[page])
        return {};
    return pages_[page][stored & (kPageSpans - 1)];
}

std::u16string TCellColumn::Get(std::size_t row) const {
    const std::size_t stored = order_.Stored(row);
    if (const TLoaded* loaded = LoadedAt(stored)) {
        const auto written = writtenOverLoaded_.find(stored);
        if (written != writtenOverLoaded_.end())
            return TextOf(written->second);
        return loaded->records->Text(loaded->first + (stored - loaded->stored), loaded->column);
    }
    return TextOf(SpanAt(stored));
}

void TCellColumn::Set(std::size_t row, std::u16string_view text) {
    // A text written over stays where it lies. Only the user's commands
    // write texts, a few cells a command, so what is left behind never
    // outgrows what the same commands could have added as rows of their own.
    Put(order_.Stored(row), Written(text));
}

TCellColumn::Span TCellColumn::Written(std::u16string_view text) {
    if (text.size() > kMostCharacters)
        throw std::length_error("Text too long for the table");
    if (text.empty())
        return {};
    if (texts_.size() + text.size() > kMostCharacters)
        throw std::length_error("Too much text for the table");
    const Span span{static_cast<std::uint32_t>(texts_.size()),
                    static_cast<std::uint32_t>(text.size())};
    texts_.append(text);
    bytesWritten_ += text.size() * sizeof(char16_t);
    return span;
}

void TCellColumn::Put(std::size_t stored, Span span) {
    bytesWritten_ += sizeof(Span);
    if (LoadedAt(stored)) {
        // Even an empty text: the loaded record's must no longer show.
        writtenOverLoaded_[stored] = span;
        return;
    }
    const std::size_t page = stored >> kPageBits;
    if (page >= pages_.size() || !pages_[page]) {
        if (span.length == 0)
            return; // reads as empty already; no need to make room for it
        if (page >= pages_.size())
            pages_.resize(page + 1);
        pages_[page] = std::make_unique<Span[]>(kPageSpans);
    }
    pages_[page][stored & (kPageSpans - 1)] = span;
}

TCellColumn::Span TCellColumn::SpanFor(std::size_t stored) {
    if (const TLoaded* loaded = LoadedAt(stored)) {
        const auto written = writtenOverLoaded_.find(stored);
        if (written != writtenOverLoaded_.end())
            return written->second;
        return Written(
            loaded->records->Text(loaded->first + (stored - loaded->stored), loaded->column));
    }
    return SpanAt(stored);
}

void TCellColumn::Load(std::size_t row, std::size_t count,
                       const std::shared_ptr<const TLoadedRecords>& records, std::size_t first,
                       int column) {
    // Rows the order keeps together are stored together: a range each.
    while (count > 0) {
        const std::size_t rows = std::min(count, order_.Consecutive(row));
        Cover(TLoaded{order_.Stored(row), rows, first, records, column});
        row += rows;
        first += rows;
        count -= rows;
    }
}

void TCellColumn::Cover(TLoaded loaded) {
    bytesWritten_ += sizeof(TLoaded);
    // The ranges the new one overlaps keep what lies before and after it.
    auto from = std::upper_bound(loaded_.begin(), loaded_.end(), loaded.stored,
                                 [](std::size_t s, const TLoaded& l) { return s < l.stored; });
    if (from != loaded_.begin() && std::prev(from)->End() > loaded.stored)
        --from;
    auto to = from;
    std::vector<TLoaded> pieces;
    for (; to != loaded_.end() && to->stored < loaded.End(); ++to) {
        if (to->stored < loaded.stored) {
            TLoaded before = *to;
            before.count = loaded.stored - to->stored;
            pieces.push_back(before);
        }
        pieces.push_back(loaded);
        if (to->End() > loaded.End()) {
            TLoaded after = *to;
            after.stored = loaded.End();
            after.first = to->first + (loaded.End() - to->stored);
            after.count = to->End() - loaded.End();
            pieces.push_back(after);
        }
    }
    if (pieces.empty())
        pieces.push_back(loaded);
    // Overlapping several, the new range was put once for each.
    pieces.erase(std::unique(pieces.begin(), pieces.end(),
                             [](const TLoaded& a, const TLoaded& b) { return a.stored == b.stored; }),
                 pieces.end());
    const auto at = loaded_.erase(from, to);
    loaded_.insert(at, pieces.begin(), pieces.end());
    // Cells written over what the rows loaded before go with it.
    std::erase_if(writtenOverLoaded_, [&](const auto& written) {
        return written.first >= loaded.stored && written.first < loaded.End();
    });
}

void TCellColumn::MoveRowsUp(std::size_t first, std::size_t last) {
    if (pages_.empty() && loaded_.empty())
        return; // every row is empty, and stays so
    const Span kept = SpanFor(order_.Stored(last));
    // The stored row that row `first` showed is shown by row `last` now,
    // which keeps the text it had.
    Put(order_.MoveUp(first, last), kept);
}
