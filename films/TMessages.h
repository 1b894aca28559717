#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The tool's texts, each in English and in Russian; the user's language
// picks one (os::UserLanguage), and English is for every language but
// Russian. "{0}", "{1}" ... stand for the values filled in.
enum class TLanguage { English, Russian };

TLanguage LanguageOf(std::string_view isoCode);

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
    // Files
    FileFailure,
    FileNotFound,
    PathNotFound,
    TooManyOpenFiles,
    AccessDenied,
    DiskFull,
    FileChanged,
    Interrupted,
    IoError,
    Exists,
    AppendMissing,
    AppendPartial,
    NotForced,
    TemporaryLeft,
    // Import
    CsvFieldFault,
    CsvLineFault,
    ColumnTitle,
    ColumnGenre,
    ColumnCountry,
    ColumnYear,
    ColumnDuration,
    ReadFailed,
    Utf16,
    NotUtf8,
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
    MoreErrors,
    NotWritten,
    NothingAdded,
    Replaced,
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
    StandardInput,
    StandardOutput,
};

class TMessages {
public:
    explicit TMessages(TLanguage language) : language_(language) {}

    TLanguage Language() const { return language_; }
    // The text in the user's language with the values in place of "{0}" ...
    std::string Say(TText text, std::initializer_list<std::string_view> values = {}) const;

private:
    TLanguage language_;
};
