/*
 * Words what is wrong with one record, appending to the caller's vector and clearing nothing in
 * it. The three texts are looked at first, through one shared template, then the year and the
 * running time, so faults keep that order. A record can collect several, and one without faults
 * adds none.
 */
#include "films/FilmFaults.h"

#include <cstdio>

namespace {

std::string Hex(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

template <std::size_t Room>
void TextFaults(const TFilmRecord::TShortString<Room>& field, TText name,
                const TAnsiCodePage& codePage, const TMessages& say,
                std::vector<std::string>& faults, std::vector<std::string>* notes) {
    if (field.Length > Room)
        faults.push_back(say.Say(TText::LengthBeyond, {say.Say(name), std::to_string(field.Length),
                                                       std::to_string(Room)}));
    // Stops at the field's room even when the length byte claims more, so an overlong text is
    // still searched without reading past Chars.
    const std::size_t length = field.UsableLength();
    for (std::size_t i = 0; i < length; ++i)
        if (!IsText(codePage.Decode(field.Chars[i]))) {
            faults.push_back(say.Say(TText::NotText,
                                     {say.Say(name), std::to_string(i + 1), Hex(field.Chars[i])}));
            // One fault a field is enough: the first bad byte, its position counted from 1.
            break;
        }
    if (notes == nullptr)
        return;
    // Starts where the text ends, so a text that fills its room gets no note.
    for (std::size_t i = length; i < Room; ++i)
        if (field.Chars[i] != 0) {
            notes->push_back(say.Say(TText::BytesAfterText, {say.Say(name)}));
            break;
        }
}

} // namespace

void FilmFaults(const TFilmRecord& record, const TAnsiCodePage& codePage, int thisYear,
                const TMessages& say, std::vector<std::string>& faults,
                std::vector<std::string>* notes) {
    TextFaults(record.Title, TText::ColumnTitle, codePage, say, faults, notes);
    TextFaults(record.Genre, TText::ColumnGenre, codePage, say, faults, notes);
    TextFaults(record.Country, TText::ColumnCountry, codePage, say, faults, notes);
    const std::int32_t year = record.Year.Value();
    if (!IsFilmYear(year, thisYear))
        faults.push_back(say.Say(TText::NoFilmYear, {std::to_string(year)}));
    const std::int32_t duration = record.Duration.Value();
    if (!IsFilmRunningTime(duration))
        faults.push_back(say.Say(TText::NoFilmDuration, {std::to_string(duration)}));
}
