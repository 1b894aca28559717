#pragma once

#include "text/Words.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The tool's texts, each in English and in Russian; the user's languages
// pick one (os::UserLanguages), and English is for every language but
// Russian. Their values are filled in as FillIn has it (text/Words.h). Why
// a file operation failed is said by the words for its result
// (IoResultText.h), which the window shares.

// The first of the languages, by preference, that the tool speaks.
TLanguage LanguageOf(const std::vector<std::string>& isoCodes);

enum class TText {
    Help,
    Version,
    // The command line
    NoCommand,
    UnknownCommand,
    UnknownOption,
    OptionNeedsValue,
    OptionTakesNoValue,
    OptionNotForCommand,
    ExportUsage,
    ImportUsage,
    CheckUsage,
    ImportNeedsOutput,
    AppendAndForce,
    NotACodePage,
    UnknownCodePage,
    NotAnEncoding,
    ImportToStandardOutput,
    // Files
    FileFailure,
    Exists,
    AppendMissing,
    AppendPartial,
    NotForced,
    TemporaryLeft,
    SameFile,
    // Import
    CsvFieldFault,
    CsvLineFault,
    ColumnTitle,
    ColumnGenre,
    ColumnCountry,
    ColumnYear,
    ColumnDuration,
    ReadFailed,
    ReadAsUtf16,
    LittleEndian,
    BigEndian,
    ReadAsCodePage,
    NotUtf8,
    NotUtf16,
    Utf16WithoutMark,
    CleanInCodePage,
    UnclosedQuote,
    TextAfterQuote,
    QuoteInPlainField,
    NoRows,
    WrongColumns,
    HeaderIsFilm,
    NumberEmpty,
    NotANumber,
    OutOfRange,
    TooLong,
    NotInCodePage,
    ReplaceHint,
    MoreNotShown,
    NotWritten,
    NothingAdded,
    TextChanged,
    Replaced,
    FilmForCheck,
    FilmsForCheck,
    // Export
    ExportPartial,
    ExportOverlong,
    // Check
    CheckRecords,
    CheckPartial,
    CheckRecord,
    LengthBeyond,
    NotText,
    NoFilmYear,
    NoFilmDuration,
    BytesAfterText,
    CheckClean,
    CheckDamaged,
    CheckNotes,
    Repaired,
    NothingToRepair,
    RepairFailed,
    CutNotForced,
    MadeButLeft,
    // From Explorer's Send to menu (videoteka-films-sendto)
    SendToCaption,
    SendToUsage,
    SentToCsv,
    SentToFilms,
    NothingMade,
    StandardInput,
    StandardOutput,
};

class TMessages {
public:
    explicit TMessages(TLanguage language) : language_(language) {}

    // The text in the user's language with the values in place of "{0}" ...
    std::string Say(TText text, std::initializer_list<std::string_view> values = {}) const;

private:
    TLanguage language_;
};
