#pragma once

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TCodePageUtf8.h"
#include "os/TIoResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum class TTextEncoding { Utf8, Utf16LE, Utf16BE, CodePage };

// A CSV's bytes as UTF-8, whatever a spreadsheet program saved it in, so
// that the reader, the one-pass rows and the encoding into records read one
// kind of text. UTF-8, with a byte-order mark or without, goes through as
// it is; UTF-16 of either byte order (told by its byte-order mark, which
// spreadsheets always write) and text in the single-byte code page are
// decoded into it on the way.
//
// Without a byte-order mark, and unless told, the bytes decide, once, at
// the first that is not ASCII (up to there every encoding reads the same):
// UTF-8 when the bytes from there on are well-formed UTF-8 for the most
// part, the code page when they are not. Text in a single-byte code page
// is seldom well formed UTF-8 for more than a character, and UTF-8 with a
// stray byte is still mostly UTF-8, whose stray byte the reader then names.
class TInputText {
public:
    // Reads up to `size` bytes into `data`, fewer only at the end; answers an
    // I/O result code.
    using TSource = std::function<TIoResult(void* data, std::size_t size, std::size_t& done)>;
    // Told once, as the bytes decide: the encoding, and whether a byte-order
    // mark said it.
    using TDecided = std::function<void(TTextEncoding encoding, bool byteOrderMark)>;

    TInputText(TSource source, const TAnsiCodePage& codePage,
               std::optional<TTextEncoding> given = std::nullopt, TDecided decided = {});

    // The text as UTF-8 for TCsvReader: `size` bytes, fewer only at the end.
    // What is no character (an unpaired surrogate, the odd byte at the end of
    // UTF-16) becomes a byte that no UTF-8 text holds, for the reader to name
    // where it is.
    TIoResult Read(void* data, std::size_t size, std::size_t& done);

    // As far as the bytes have told it: UTF-8 until they say otherwise.
    TTextEncoding Encoding() const { return encoding_; }
    bool ByteOrderMark() const { return byteOrderMark_; }
    // UTF-16 of that byte order, by the look of its start, in a file that
    // has no byte-order mark and was not said to be UTF-16: many zero bytes,
    // all of them at odd offsets (little-endian) or all at even ones
    // (big-endian), as the ASCII characters of UTF-16 have them and no text
    // in UTF-8 or a code page does.
    std::optional<TTextEncoding> Utf16WithoutMark() const { return utf16WithoutMark_; }

private:
    enum class TState { Start, Undecided, Decided };

    TIoResult Start();
    TIoResult Refill();
    // Decodes what it can of the bytes read into the output; false when it
    // can make no headway with them and needs more.
    bool Step(std::uint8_t* out, std::size_t size, std::size_t& done);
    bool Undecided(std::uint8_t* out, std::size_t size, std::size_t& done);
    bool FromCodePage(std::uint8_t* out, std::size_t size, std::size_t& done);
    bool FromUtf16(std::uint8_t* out, std::size_t size, std::size_t& done);
    TTextEncoding Judged() const;
    void LookForUtf16();
    void Decide(TTextEncoding encoding);
    // A character's bytes into the output, those that do not fit kept for
    // the next read.
    void Emit(const char* bytes, std::size_t count, std::uint8_t* out, std::size_t size,
              std::size_t& done);

    TSource source_;
    TCodePageUtf8 codePage_;
    std::optional<TTextEncoding> given_;
    TDecided decided_;
    TState state_ = TState::Start;
    TTextEncoding encoding_ = TTextEncoding::Utf8;
    bool byteOrderMark_ = false;
    std::optional<TTextEncoding> utf16WithoutMark_;

    // The bytes read ahead of the decoding, and whether the source has
    // given its last.
    std::vector<std::uint8_t> raw_;
    std::size_t rawAt_ = 0;
    std::size_t rawSize_ = 0;
    bool rawEnd_ = false;

    char held_[4] = {};
    std::size_t heldAt_ = 0;
    std::size_t heldSize_ = 0;
};
