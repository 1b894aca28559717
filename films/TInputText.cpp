#include "films/TInputText.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// What the bytes are judged by, at least, unless the input ends first.
constexpr std::size_t kJudged = kChunk / 2;

// No UTF-8 text holds this byte, so the reader finds it where it is.
constexpr char kNoCharacter = '\xFF';

// Every UTF-16 unit below U+0800 as UTF-8, in four bytes of which size are
// the character's: one lookup a unit for nearly every character of a CSV.
struct TNarrowUnits {
    char bytes[0x800][4] = {};
    std::uint8_t size[0x800] = {};
};

const TNarrowUnits& NarrowUnits() {
    static const TNarrowUnits units = [] {
        TNarrowUnits made;
        for (char32_t c = 0; c < 0x800; ++c)
            made.size[c] = static_cast<std::uint8_t>(Utf8Of(c, made.bytes[c]));
        return made;
    }();
    return units;
}

} // namespace

TInputText::TInputText(TSource source, const TAnsiCodePage& codePage,
                       std::optional<TTextEncoding> given, TDecided decided)
    : source_(std::move(source)), codePage_(codePage), given_(given), decided_(std::move(decided)),
      raw_(kChunk) {}

TIoResult TInputText::Refill() {
    if (rawAt_ != 0) {
        std::memmove(raw_.data(), raw_.data() + rawAt_, rawSize_ - rawAt_);
        rawSize_ -= rawAt_;
        rawAt_ = 0;
    }
    const std::size_t wanted = raw_.size() - rawSize_;
    std::size_t got = 0;
    if (const TIoResult code = source_(raw_.data() + rawSize_, wanted, got); code != ioOk)
        return code;
    rawSize_ += got;
    if (got < wanted)
        rawEnd_ = true;
    return ioOk;
}

TIoResult TInputText::Start() {
    if (const TIoResult code = Refill(); code != ioOk)
        return code;
    const std::uint8_t* const p = raw_.data();
    const auto starts = [&](std::initializer_list<std::uint8_t> mark) {
        return rawSize_ >= mark.size() && std::equal(mark.begin(), mark.end(), p);
    };
    TTextEncoding marked = TTextEncoding::Utf8;
    std::size_t mark = 0;
    if (starts({0xEF, 0xBB, 0xBF})) {
        mark = 3;
    } else if (starts({0xFF, 0xFE})) {
        marked = TTextEncoding::Utf16LE;
        mark = 2;
    } else if (starts({0xFE, 0xFF})) {
        marked = TTextEncoding::Utf16BE;
        mark = 2;
    }
    if (given_) {
        // Told, the tool takes only the mark of that encoding for one.
        encoding_ = *given_;
        state_ = TState::Decided;
        if (mark != 0 && marked == *given_) {
            rawAt_ = mark;
            byteOrderMark_ = true;
        }
        return ioOk;
    }
    if (mark != 0) {
        rawAt_ = mark;
        byteOrderMark_ = true;
        Decide(marked);
        return ioOk;
    }
    state_ = TState::Undecided;
    LookForUtf16();
    return ioOk;
}

void TInputText::LookForUtf16() {
    // A few characters are no evidence; a CSV row is some dozens of them.
    constexpr std::size_t kFewestPairs = 8;
    std::size_t zeros[2] = {0, 0};
    const std::size_t pairs = rawSize_ / 2;
    for (std::size_t i = 0; i < pairs * 2; ++i)
        zeros[i % 2] += raw_[i] == 0 ? 1 : 0;
    // Commas, digits and line ends are ASCII in every CSV, even among
    // Cyrillic texts, whose own UTF-16 has no zero byte: a fifth of the
    // characters of a row of headings and a film, and seldom fewer than a
    // tenth.
    const auto many = [&](std::size_t count) {
        return pairs >= kFewestPairs && count * 16 >= pairs;
    };
    if (many(zeros[1]) && zeros[0] == 0)
        utf16WithoutMark_ = TTextEncoding::Utf16LE;
    else if (many(zeros[0]) && zeros[1] == 0)
        utf16WithoutMark_ = TTextEncoding::Utf16BE;
}

void TInputText::Decide(TTextEncoding encoding) {
    encoding_ = encoding;
    state_ = TState::Decided;
    if (decided_)
        decided_(encoding_, byteOrderMark_);
}

TTextEncoding TInputText::Judged() const {
    TUtf8Decoder decoder;
    std::size_t wide = 0;
    std::size_t wrong = 0;
    char32_t c = 0;
    for (std::size_t i = rawAt_; i < rawSize_;) {
        switch (decoder.Take(raw_[i], c)) {
        case TUtf8Decoder::TStep::Character:
            wide += c >= 0x80 ? 1 : 0;
            ++i;
            break;
        case TUtf8Decoder::TStep::More:
            ++i;
            break;
        case TUtf8Decoder::TStep::Malformed:
            ++wrong;
            ++i;
            break;
        case TUtf8Decoder::TStep::Broken:
            ++wrong;
            break;
        }
    }
    // A character cut by the end of what was read may go on after it.
    if (decoder.InCharacter() && rawEnd_)
        ++wrong;
    return wrong == 0 || wide > wrong ? TTextEncoding::Utf8 : TTextEncoding::CodePage;
}

void TInputText::Emit(const char* bytes, std::size_t count, std::uint8_t* out, std::size_t size,
                      std::size_t& done) {
    const std::size_t fits = std::min(count, size - done);
    std::memcpy(out + done, bytes, fits);
    done += fits;
    heldAt_ = 0;
    heldSize_ = count - fits;
    std::memcpy(held_, bytes + fits, heldSize_);
}

bool TInputText::Undecided(std::uint8_t* out, std::size_t size, std::size_t& done) {
    const std::size_t first = rawAt_;
    while (done < size && rawAt_ < rawSize_ && raw_[rawAt_] < 0x80)
        out[done++] = raw_[rawAt_++];
    if (done == size || rawAt_ == rawSize_)
        return rawAt_ != first;
    // The first byte that is not ASCII: judged by what follows it, once
    // enough of that is read.
    if (!rawEnd_ && rawAt_ != 0 && rawSize_ - rawAt_ < kJudged)
        return false;
    Decide(Judged());
    return true;
}

bool TInputText::FromCodePage(std::uint8_t* out, std::size_t size, std::size_t& done) {
    const std::size_t first = rawAt_;
    // Hot: relies on every character's entry having four bytes to copy, so
    // only as many bytes are taken as surely fit, four of output each.
    if (heldSize_ == 0) {
        const std::uint8_t* const raw = raw_.data();
        std::size_t at = rawAt_;
        std::size_t put = done;
        for (std::size_t n; (n = std::min(rawSize_ - at, (size - put) / 4)) != 0;)
            for (const std::size_t end = at + n; at < end; ++at) {
                std::memcpy(out + put, codePage_.Bytes(raw[at]), 4);
                put += codePage_.Size(raw[at]);
            }
        rawAt_ = at;
        done = put;
    }
    while (done < size && rawAt_ < rawSize_ && heldSize_ == 0) {
        const std::uint8_t byte = raw_[rawAt_++];
        Emit(codePage_.Bytes(byte), codePage_.Size(byte), out, size, done);
    }
    return rawAt_ != first;
}

bool TInputText::FromUtf16(std::uint8_t* out, std::size_t size, std::size_t& done) {
    const bool little = encoding_ == TTextEncoding::Utf16LE;
    const auto unit = [&](std::size_t at) {
        return little ? static_cast<unsigned>(raw_[at]) | static_cast<unsigned>(raw_[at + 1]) << 8
                      : static_cast<unsigned>(raw_[at]) << 8 | static_cast<unsigned>(raw_[at + 1]);
    };
    const std::size_t first = rawAt_;
    // Hot: relies on the table's four bytes for every unit below U+0800
    // (ASCII, Cyrillic, and every other alphabet's letters), and on a unit
    // that is no surrogate making at most three, so only as many units are
    // taken as surely fit; a surrogate goes the long way below.
    if (heldSize_ == 0) {
        const TNarrowUnits& units = NarrowUnits();
        const std::uint8_t* const raw = raw_.data();
        const unsigned high = little ? 1 : 0;
        std::size_t at = rawAt_;
        std::size_t put = done;
        bool surrogate = false;
        for (std::size_t n;
             !surrogate && (n = std::min((rawSize_ - at) / 2, (size - put) / 4)) != 0;)
            for (const std::size_t end = at + 2 * n; at < end; at += 2) {
                const std::uint32_t c =
                    static_cast<std::uint32_t>(raw[at + high]) << 8 | raw[at + 1 - high];
                if (c < 0x800) {
                    std::memcpy(out + put, units.bytes[c], 4);
                    put += units.size[c];
                } else if ((c & 0xF800) == 0xD800) {
                    surrogate = true;
                    break;
                } else {
                    put += Utf8Of(static_cast<char32_t>(c), reinterpret_cast<char*>(out + put));
                }
            }
        rawAt_ = at;
        done = put;
    }
    while (done < size && heldSize_ == 0 && rawSize_ - rawAt_ >= 2) {
        char32_t c = unit(rawAt_);
        std::size_t units = 1;
        if (IsHighSurrogate(c)) {
            if (rawSize_ - rawAt_ < 4)
                break; // its other half is still to be read, or missing
            const char32_t low = unit(rawAt_ + 2);
            if (IsLowSurrogate(low)) {
                c = FromSurrogates(c, low);
                units = 2;
            }
        }
        rawAt_ += 2 * units;
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            Emit(&kNoCharacter, 1, out, size, done);
            continue;
        }
        char bytes[4];
        Emit(bytes, Utf8Of(c, bytes), out, size, done);
    }
    return rawAt_ != first;
}

bool TInputText::Step(std::uint8_t* out, std::size_t size, std::size_t& done) {
    if (state_ == TState::Undecided)
        return Undecided(out, size, done);
    switch (encoding_) {
    case TTextEncoding::Utf8: {
        // What was read ahead before the bytes decided.
        const std::size_t count = std::min(size - done, rawSize_ - rawAt_);
        std::memcpy(out + done, raw_.data() + rawAt_, count);
        rawAt_ += count;
        done += count;
        return count != 0;
    }
    case TTextEncoding::CodePage:
        return FromCodePage(out, size, done);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        return FromUtf16(out, size, done);
    }
    return false;
}

TIoResult TInputText::Read(void* data, std::size_t size, std::size_t& done) {
    auto* const out = static_cast<std::uint8_t*>(data);
    done = 0;
    if (state_ == TState::Start) {
        if (const TIoResult code = Start(); code != ioOk)
            return code;
    }
    while (done < size) {
        if (heldAt_ < heldSize_) {
            out[done++] = static_cast<std::uint8_t>(held_[heldAt_++]);
            if (heldAt_ == heldSize_)
                heldAt_ = heldSize_ = 0;
            continue;
        }
        if (state_ == TState::Decided && encoding_ == TTextEncoding::Utf8 && rawAt_ == rawSize_) {
            // Straight into the reader's block, as nearly every byte of a
            // CSV in UTF-8 goes.
            if (rawEnd_)
                return ioOk;
            std::size_t got = 0;
            const std::size_t wanted = size - done;
            if (const TIoResult code = source_(out + done, wanted, got); code != ioOk)
                return code;
            done += got;
            if (got < wanted)
                rawEnd_ = true;
            continue;
        }
        if (Step(out, size, done))
            continue;
        if (!rawEnd_) {
            if (const TIoResult code = Refill(); code != ioOk)
                return code;
            continue;
        }
        if (rawAt_ == rawSize_)
            return ioOk;
        // At the end, bytes that make no character: the odd byte of UTF-16,
        // or the first half of a surrogate pair.
        rawAt_ = rawSize_;
        Emit(&kNoCharacter, 1, out, size, done);
    }
    return ioOk;
}
