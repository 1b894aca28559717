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
// Spans hold 32-bit offsets and lengths.
constexpr std::size_t kMostCharacters = std::numeric_limits<std::uint32_t>::max();
// Below this much text a column is never compacted: copying it costs more
// than the room it would give back.
constexpr std::size_t kCompactFloor = 1 << 16;

// Texts up to this long are looked for among the recent ones; longer ones
// rarely repeat.
constexpr std::size_t kLongestShared = 24;
constexpr unsigned kRecentBits = 10;
// Every so many texts a column weighs how often sharing paid, and when it
// hardly did, writes the next so many without looking.
constexpr std::uint32_t kSharingTrial = 4096;
constexpr std::uint32_t kSharingPause = 16 * kSharingTrial;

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
    if (row >= spans_.size())
        return {};
    const Span span = spans_[row];
    if (span.length == 0)
        return {};
    return std::u16string_view(At(span.offset), span.length);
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
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::uint32_t offset = Shared(text);
    spans_[row] = Span{offset, length};
    live_ += length;
}

std::uint32_t TCellColumn::Shared(std::u16string_view text) {
    if (text.size() > kLongestShared || sharingPaused_ > 0) {
        if (sharingPaused_ > 0)
            --sharingPaused_;
        return Append(text);
    }
    if (recent_.empty())
        recent_.resize(std::size_t{1} << kRecentBits);
    const std::uint64_t hash = HashOf(text);
    const std::size_t slot = hash >> (64 - kRecentBits);
    const auto tag = static_cast<std::uint32_t>(hash);
    const TRecent recent = recent_[slot];
    ++tries_;
    // Texts are never changed in place, so one written earlier may be
    // shared by any number of cells.
    if (recent.tag == tag && recent.span.length == text.size() &&
        std::memcmp(At(recent.span.offset), text.data(), text.size() * sizeof(char16_t)) == 0) {
        ++hits_;
        return recent.span.offset;
    }
    if (tries_ == kSharingTrial) {
        // A column whose texts hardly repeat, such as titles, stops looking
        // for a good while rather than pay for looking on every text.
        if (hits_ * 8 < tries_)
            sharingPaused_ = kSharingPause;
        tries_ = hits_ = 0;
    }
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::uint32_t offset = Append(text); // may compact, after which text is gone
    // A compaction hands over the recent texts it met, which may be none.
    if (recent_.empty())
        recent_.resize(std::size_t{1} << kRecentBits);
    recent_[slot] = TRecent{Span{offset, length}, tag};
    return offset;
}

std::uint32_t TCellColumn::Append(std::u16string_view text) {
    if (!chunks_.empty() && chunks_.back().capacity() - chunks_.back().size() >= text.size())
        return AppendInRoom(text);

    std::size_t capacity = kFirstChunkCharacters;
    if (!chunks_.empty())
        capacity = std::min(chunks_.back().capacity() * 2, kNumberCharacters);
    capacity = std::max(capacity, text.size());
    const bool outOfNumbers = starts_.size() + NumbersFor(capacity) > kMostNumbers;
    // A compaction that would leave no room for a chunk after it would only
    // be made again at the next text, copying the whole column each time:
    // the column is full.
    if (outOfNumbers && live_ + capacity + kNumberCharacters > kMostCharacters)
        throw std::length_error("Too much text for the table");
    if (outOfNumbers || (written_ > kCompactFloor && written_ > 2 * live_)) {
        // The text may be another cell of this column (a row copied onto
        // another); compaction rewrites every chunk, so take a copy first.
        const std::u16string copy(text);
        Compact(copy.size());
        return AppendInRoom(copy);
    }
    StartChunk(capacity);
    return AppendInRoom(text);
}

std::uint32_t TCellColumn::AppendInRoom(std::u16string_view text) {
    TChunk& chunk = chunks_.back();
    const std::size_t place = chunk.size();
    // Within its capacity a chunk never moves, so the text may lie in it.
    chunk.insert(chunk.end(), text.begin(), text.end());
    written_ += text.size();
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
    spans_.reserve(rows);
}

void TCellColumn::ShareRow(std::size_t target, std::size_t source) {
    const Span span = source < spans_.size() ? spans_[source] : Span{};
    if (target >= spans_.size()) {
        if (span.length == 0)
            return;
        spans_.resize(target + 1);
    }
    live_ -= spans_[target].length;
    spans_[target] = span;
    live_ += span.length;
}

void TCellColumn::Compact(std::size_t room) {
    if (live_ + room > kMostCharacters)
        throw std::length_error("Too much text for the table");
    // Every live text and the room into one chunk, which takes at most all
    // the numbers there are.
    TCellColumn compacted;
    compacted.StartChunk(std::max(live_ + room, kFirstChunkCharacters));
    for (Span& span : spans_) {
        if (span.length == 0) {
            span.offset = 0;
            continue;
        }
        // Texts that were shared stay shared, as far as the recent ones tell.
        span.offset = compacted.Shared(std::u16string_view(At(span.offset), span.length));
    }
    chunks_ = std::move(compacted.chunks_);
    starts_ = std::move(compacted.starts_);
    lastNumber_ = compacted.lastNumber_;
    written_ = compacted.written_;
    recent_ = std::move(compacted.recent_);
}
