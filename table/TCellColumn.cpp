#include "table/TCellColumn.h"

#include <algorithm>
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

constexpr std::size_t NumbersFor(std::size_t capacity) {
    return (capacity + kNumberCharacters - 1) / kNumberCharacters;
}

} // namespace

const char16_t* TCellColumn::At(std::uint32_t offset) const {
    return starts_[offset >> kPlaceBits] + (offset & (kNumberCharacters - 1));
}

std::u16string_view TCellColumn::Get(std::size_t row) const {
    const std::size_t stored = order_.Stored(row);
    if (stored >= spans_.size())
        return {};
    const Span span = spans_[stored];
    if (span.length == 0)
        return {};
    return std::u16string_view(At(span.offset), span.length);
}

void TCellColumn::Set(std::size_t row, std::u16string_view text) {
    if (text.size() > kMostCharacters)
        throw std::length_error("Text too long for the table");
    const auto length = static_cast<std::uint32_t>(text.size());
    // A text written over stays where it lies. Only the user's commands
    // write over a cell, a few cells a command, so what is left behind never
    // outgrows what the same commands could have added as rows of their own.
    Put(order_.Stored(row), text.empty() ? Span{} : Span{Shared(text), length});
}

void TCellColumn::Put(std::size_t stored, Span span) {
    if (stored >= spans_.size()) {
        if (span.length == 0)
            return; // reads as empty already; no need to grow for it
        if (spans_.capacity() <= stored)
            bytesWritten_ += spans_.size() * sizeof(Span); // moved to room for more
        if (stored == spans_.size())
            spans_.emplace_back(); // the usual case: a row appended
        else
            spans_.resize(stored + 1);
    }
    spans_[stored] = span;
    bytesWritten_ += sizeof(Span);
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

void TCellColumn::Reserve(std::size_t rows) {
    if (rows > spans_.capacity())
        bytesWritten_ += spans_.size() * sizeof(Span);
    spans_.reserve(rows);
}

void TCellColumn::MoveRowsUp(std::size_t first, std::size_t last) {
    if (spans_.empty())
        return; // every row is empty, and stays so
    const std::size_t kept = order_.Stored(last);
    const Span keptSpan = kept < spans_.size() ? spans_[kept] : Span{};
    // The stored row that row `first` showed is shown by row `last` now,
    // which keeps the text it had.
    Put(order_.MoveUp(first, last), keptSpan);
}
