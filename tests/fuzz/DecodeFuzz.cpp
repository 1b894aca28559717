// Any 68 bytes decode into five texts that say exactly what the bytes say:
// each text as long as its field lets it be, one character per byte, and
// numbers that read back as the record's own; the same whether decoded a
// record or a column at a time.

#include "tests/fuzz/FuzzTesting.h"

#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <std::size_t Room>
void CheckText(const TFilmRecord::TShortString<Room>& field, const std::u16string& text,
               const TAnsiCodePage& codePage) {
    const std::size_t length = field.Length < Room ? field.Length : Room;
    Check(text.size() == length);
    for (std::size_t i = 0; i < length; ++i)
        Check(text[i] == codePage.Decode(field.Chars[i]));
}

void CheckNumber(std::int32_t value, const std::u16string& text) {
    const std::string ascii(text.begin(), text.end());
    Check(!ascii.empty() && ascii.size() <= 11);
    Check(std::strtoll(ascii.c_str(), nullptr, 10) == value);
    Check(std::to_string(value) == ascii);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != FilmRecordSize)
        return -1; // not a record: keep it out of the corpus
    static const TAnsiCodePage codePage(TAnsiCodePage::OwnLanguageCodePage);
    TFilmRecord record;
    std::memcpy(record.Bytes(), data, FilmRecordSize);

    const TFilmTexts texts = DecodeFilmRecord(record, codePage);
    CheckText(record.Title, texts[0], codePage);
    CheckText(record.Genre, texts[1], codePage);
    CheckText(record.Country, texts[2], codePage);
    CheckNumber(record.Year.Value(), texts[3]);
    CheckNumber(record.Duration.Value(), texts[4]);

    // One column at a time, as loading decodes, gives the same texts.
    TFilmTextRoom room;
    for (int col = 0; col < 5; ++col)
        Check(DecodeFilmText(record, col, codePage, room) == texts[static_cast<std::size_t>(col)]);

    // Decoding into texts that held something else gives the same.
    TFilmTexts reused = {u"old", u"texts", u"that are longer than any field can be", u"", u"x"};
    DecodeFilmRecord(record, codePage, reused);
    Check(reused == texts);
    return 0;
}
