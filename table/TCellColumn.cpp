#include "table/TCellColumn.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// A span's offset is a chunk number in its top 12 bits and a place in the
// low 20: a number stands for a mebicharacter, 2 MiB.
constexpr unsigned kPlaceBits = 20;
constexpr std::size_t kNumberCharacters = std::size_t{1} << kPlaceBits;
constexpr std::size_t kMostNumbers = std::size_t{1} << (32 - kPlaceBits);
// A column starts small, since most grids hold a few rows, and doubles its
// chunks up to one number's worth.
constexpr std::size_t kFirstChunkCharacters = 256;
// Spans hold 32-bit lengths.
constexpr std::size_t kMostCharacters = std::numeric_limits<std::uint32_t>::max();

// Texts up to this long are looked for among the recent ones; longer ones
// rarely repeat.
constexpr std::size_t kLongestShared = 24;
constexpr unsigned kRecentBits = 10;

// A hash of a short text, four characters at a time.
std::uint64_t HashOf(std::u16string_view text) {
    std::uint64_t hash = text.size() * 0x9E3779B97F4A7C15ull;
    std::size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    for (; at < text.size(); ++at)
        hash = (hash ^ text[at]) * 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 29);
}

// Spans of rows no load filled go 4096 to a page, 32 KiB.
constexpr unsigned kPageBits = 12;
constexpr std::size_t kPageSpans = std::size_t{1} << kPageBits;

constexpr std::size_t NumbersFor(std::size_t capacity) {
    return (capacity + kNumberCharacters - 1) / kNumberCharacters;
}

} // namespace

const char16_t* TCellColumn::At(std::uint32_t offset) const {
    return starts_[offset >> kPlaceBits] + (offset & (kNumberCharacters - 1));
}

std::u16string TCellColumn::TextOf(Span span) const {
    if (span.length == 0)
        return {};
    return std::u16string(At(span.offset), span.length);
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
    // write over a cell, a few cells a command, so what is left behind never
    // outgrows what the same commands could have added as rows of their own.
    Put(order_.Stored(row), Written(text));
}

TCellColumn::Span TCellColumn::Written(std::u16string_view text) {
    if (text.size() > kMostCharacters)
        throw std::length_error("Text too long for the table");
    return text.empty() ? Span{} : Span{Shared(text), static_cast<std::uint32_t>(text.size())};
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

std::uint32_t TCellColumn::Shared(std::u16string_view text) {
    if (text.size() > kLongestShared)
        return Append(text);
    if (recent_.empty())
        recent_.resize(std::size_t{1} << kRecentBits);
    const std::uint64_t hash = HashOf(text);
    TRecent& recent = recent_[hash >> (64 - kRecentBits)];
    const auto tag = static_cast<std::uint32_t>(hash);
    // Texts are never changed in place, so one written earlier may be
    // shared by any number of cells.
    if (recent.tag == tag && recent.span.length == text.size() &&
        std::memcmp(At(recent.span.offset), text.data(), text.size() * sizeof(char16_t)) == 0)
        return recent.span.offset;
    const std::uint32_t offset = Append(text);
    recent = TRecent{Span{offset, static_cast<std::uint32_t>(text.size())}, tag};
    return offset;
}

std::uint32_t TCellColumn::Append(std::u16string_view text) {
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < text.size()) {
        std::size_t capacity = kFirstChunkCharacters;
        if (!chunks_.empty())
            capacity = std::min(chunks_.back().capacity() * 2, kNumberCharacters);
        capacity = std::max(capacity, text.size());
        if (starts_.size() + NumbersFor(capacity) > kMostNumbers)
            throw std::length_error("Too much text for the table");
        StartChunk(capacity);
    }
    TChunk& chunk = chunks_.back();
    const std::size_t place = chunk.size();
    // Within its capacity a chunk never moves, so the text may lie in any
    // chunk, this one included.
    chunk.insert(chunk.end(), text.begin(), text.end());
    bytesWritten_ += text.size() * sizeof(char16_t);
    return static_cast<std::uint32_t>((lastNumber_ << kPlaceBits) + place);
}

void TCellColumn::StartChunk(std::size_t capacity) {
    TChunk chunk;
    chunk.reserve(capacity);
    lastNumber_ = starts_.size();
    for (std::size_t n = 0; n < NumbersFor(capacity); ++n)
        starts_.push_back(chunk.data() + n * kNumberCharacters);
    chunks_.push_back(std::move(chunk)); // moving keeps the characters where they are
}

void TCellColumn::MoveRowsUp(std::size_t first, std::size_t last) {
    if (pages_.empty() && loaded_.empty())
        return; // every row is empty, and stays so
    const Span kept = SpanFor(order_.Stored(last));
    // The stored row that row `first` showed is shown by row `last` now,
    // which keeps the text it had.
    Put(order_.MoveUp(first, last), kept);
}
