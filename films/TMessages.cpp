#include "films/TMessages.h"

#include <cstddef>
#include <iterator>

namespace {

struct TBoth {
    TText text;
    const char* english;
    const char* russian;
};

// In the order of TText, which the compiler holds them to.
constexpr TBoth kTexts[] = {
    {TText::Help,
     R"(Usage: videoteka-films COMMAND FILE [OPTIONS]

Turns the film files of Видеотека into CSV spreadsheets and back, and
checks a damaged film file.

Commands:
  export FILMS [-o OUT.csv]  every film of FILMS as a CSV row (title, genre,
                             country, year, running time) below a row of
                             headings; to the standard output without -o
  import IN.csv -o FILMS     a new film file FILMS from the rows of IN.csv
                             ("-" reads the standard input); the first row
                             holds the headings
  check FILMS                counts the films and names every damaged record

Options:
  -o, --output FILE   the file to write (export, import)
  --force             replace an existing file (export, import)
  --append            add the films at the end of an existing film file
                      (import)
  --replace           write a text that the code page cannot hold, or that is
                      too long for its field, changed to fit: "?" for each
                      missing character, cut at the field's end (import)
  --excel             columns separated by ";" and a UTF-8 byte-order mark
                      first, as a Russian-language spreadsheet program reads
                      them (export; import tells by itself)
  --repair            cut off part of a record at the end of the file, after
                      keeping it in a file beside it (check)
  --code-page N       the code page of the film file's texts, such as 1251 or
                      1252; by default the system's ANSI code page on
                      Windows, 1251 elsewhere
  -h, --help          this text
  --version           the version

Exit status: 0 done (check: the file is clean); 1 failed (check: problems
found); 2 a mistake on the command line.
)",
     R"(Использование: videoteka-films КОМАНДА ФАЙЛ [ПАРАМЕТРЫ]

Переводит файлы фильмов Видеотеки в таблицы CSV и обратно и проверяет
повреждённый файл фильмов.

Команды:
  export ФИЛЬМЫ [-o ВЫХОД.csv]  все фильмы файла ФИЛЬМЫ строками CSV
                                (название, жанр, страна, год,
                                продолжительность) под строкой заголовков;
                                без -o — в стандартный вывод
  import ВХОД.csv -o ФИЛЬМЫ     новый файл фильмов ФИЛЬМЫ из строк ВХОД.csv
                                («-» — читать стандартный ввод); в первой
                                строке — заголовки
  check ФИЛЬМЫ                  считает фильмы и называет каждую
                                повреждённую запись

Параметры:
  -o, --output ФАЙЛ   файл, в который писать (export, import)
  --force             заменить существующий файл (export, import)
  --append            добавить фильмы в конец существующего файла фильмов
                      (import)
  --replace           записать текст, которого нет в кодовой странице или
                      который длиннее поля, изменённым: «?» вместо каждого
                      недостающего символа, обрезка по концу поля (import)
  --excel             столбцы через «;» и метка порядка байтов UTF-8 в
                      начале, как их читает табличный редактор на русском
                      языке (export; import распознаёт это сам)
  --repair            отрезать часть записи в конце файла, сначала сохранив
                      её в файле рядом (check)
  --code-page N       кодовая страница текстов файла фильмов, например 1251
                      или 1252; по умолчанию — кодовая страница ANSI системы
                      в Windows, 1251 в остальных системах
  -h, --help          эта справка
  --version           версия

Код возврата: 0 — готово (check: файл исправен); 1 — не удалось (check:
найдены ошибки); 2 — ошибка в командной строке.
)"},
    {TText::Version, "videoteka-films {0}\n", "videoteka-films {0}\n"},

    {TText::NoCommand, "no command given (export, import or check); see videoteka-films --help",
     "не указана команда (export, import или check); подробнее: videoteka-films --help"},
    {TText::UnknownCommand, "unknown command '{0}'; see videoteka-films --help",
     "неизвестная команда «{0}»; подробнее: videoteka-films --help"},
    {TText::UnknownOption, "unknown option '{0}'; see videoteka-films --help",
     "неизвестный параметр «{0}»; подробнее: videoteka-films --help"},
    {TText::OptionNeedsValue, "option '{0}' needs a value", "параметру «{0}» нужно значение"},
    {TText::OptionTakesNoValue, "option '{0}' takes no value",
     "параметр «{0}» не принимает значения"},
    {TText::OptionNotForCommand, "option '{0}' is not for {1}",
     "параметр «{0}» не относится к команде {1}"},
    {TText::ExportUsage,
     "usage: videoteka-films export FILMS [-o OUT.csv] [--excel] [--force] [--code-page N]",
     "использование: videoteka-films export ФИЛЬМЫ [-o ВЫХОД.csv] [--excel] [--force] "
     "[--code-page N]"},
    {TText::ImportUsage,
     "usage: videoteka-films import IN.csv -o FILMS [--append | --force] [--replace] "
     "[--code-page N]",
     "использование: videoteka-films import ВХОД.csv -o ФИЛЬМЫ [--append | --force] "
     "[--replace] [--code-page N]"},
    {TText::CheckUsage, "usage: videoteka-films check FILMS [--repair] [--code-page N]",
     "использование: videoteka-films check ФИЛЬМЫ [--repair] [--code-page N]"},
    {TText::ImportNeedsOutput, "import needs the film file to write: -o FILMS",
     "команде import нужно имя файла фильмов, который писать: -o ФИЛЬМЫ"},
    {TText::AppendAndForce,
     "--append and --force do not go together: --append keeps the file, --force replaces it",
     "--append и --force несовместимы: --append дополняет файл, --force заменяет его"},
    {TText::NotACodePage, "'{0}' is not a code page number", "«{0}» — не номер кодовой страницы"},
    {TText::UnknownCodePage, "code page {0} is not a single-byte code page that this system knows",
     "кодовая страница {0} не однобайтовая или неизвестна этой системе"},

    {TText::FileFailure, "{0}: {1}", "{0}: {1}"},
    {TText::FileNotFound, "file not found", "файл не найден"},
    {TText::PathNotFound, "no such folder, or not a valid file name",
     "нет такой папки, или имя файла недопустимо"},
    {TText::TooManyOpenFiles, "too many open files", "слишком много открытых файлов"},
    {TText::AccessDenied, "access denied (a read-only file, a folder or a device)",
     "доступ запрещён (файл только для чтения, папка или устройство)"},
    {TText::DiskFull, "disk full", "диск заполнен"},
    {TText::FileChanged, "changed by another program meanwhile",
     "тем временем изменён другой программой"},
    {TText::Interrupted, "interrupted", "прервано"},
    {TText::IoError, "I/O error {0}", "ошибка ввода-вывода {0}"},
    {TText::Exists, "{0}: already exists; add --force to replace it",
     "{0}: файл уже есть; чтобы заменить его, добавьте --force"},
    {TText::AppendMissing, "{0}: file not found; leave out --append to make a new film file",
     "{0}: файл не найден; чтобы создать новый файл фильмов, уберите --append"},
    {TText::AppendPartial,
     "{0}: {1} bytes after the last whole record; run videoteka-films check --repair first",
     "{0}: после последней целой записи ещё {1} байт; сначала выполните videoteka-films check "
     "--repair"},
    {TText::NotForced, "{0}: written, but its folder could not be forced onto the disk: {1}",
     "{0}: записан, но папку не удалось записать на диск: {1}"},
    {TText::TemporaryLeft, "{0}: written, but its temporary file {1} could not be removed: {2}",
     "{0}: записан, но его временный файл {1} удалить не удалось: {2}"},

    {TText::CsvFieldFault, "{0}:{1}: column {2} ({3}): {4}", "{0}:{1}: столбец {2} ({3}): {4}"},
    {TText::CsvLineFault, "{0}:{1}: {2}", "{0}:{1}: {2}"},
    {TText::ColumnTitle, "title", "название"},
    {TText::ColumnGenre, "genre", "жанр"},
    {TText::ColumnCountry, "country", "страна"},
    {TText::ColumnYear, "year", "год"},
    {TText::ColumnDuration, "running time", "продолжительность"},
    {TText::ReadFailed, "cannot be read: {0}", "не читается: {0}"},
    {TText::Utf16, "UTF-16 text; save the file as CSV in UTF-8",
     "текст в UTF-16; сохраните файл как CSV в кодировке UTF-8"},
    {TText::NotUtf8, "not UTF-8 text; save the file as CSV in UTF-8",
     "текст не в UTF-8; сохраните файл как CSV в кодировке UTF-8"},
    {TText::UnclosedQuote, "a quoted field that is never closed",
     "поле в кавычках нигде не закрыто"},
    {TText::TextAfterQuote,
     "a character after the closing quote; a quote inside a quoted field is written twice",
     "символ после закрывающей кавычки; кавычка внутри поля в кавычках пишется дважды"},
    {TText::QuoteInPlainField,
     "a quote in a field that does not start with one; put the field in quotes and write the "
     "quote twice",
     "кавычка в поле, которое не начинается с кавычки; заключите поле в кавычки, а кавычку "
     "внутри напишите дважды"},
    {TText::NoRows, "no rows: the first row must hold the column headings",
     "нет ни одной строки: в первой строке должны быть заголовки столбцов"},
    {TText::WrongColumns, "{0} columns; a film has 5: title, genre, country, year, running time",
     "столбцов: {0}; у фильма их 5: название, жанр, страна, год, продолжительность"},
    {TText::HeaderIsFilm,
     "the first row is a film, not the column headings; add a row of headings above it",
     "первая строка — фильм, а не заголовки столбцов; добавьте над ней строку заголовков"},
    {TText::NumberEmpty, "empty; a whole number is needed", "пусто; нужно целое число"},
    {TText::NotANumber, "\"{0}\" is not a whole number", "«{0}» — не целое число"},
    {TText::OutOfRange, "{0} is outside -2147483648 to 2147483647",
     "{0} — вне пределов от -2147483648 до 2147483647"},
    {TText::TooLong, "\"{0}\" has {1} characters; the field holds {2}",
     "«{0}»: символов {1}, а поле вмещает {2}"},
    {TText::NotInCodePage, "\"{0}\": the character {1} ({2}) is not in code page {3}",
     "«{0}»: символа {1} ({2}) нет в кодовой странице {3}"},
    {TText::ReplaceHint,
     "with --replace such texts are written changed to fit: \"?\" for each missing "
     "character, cut at the field's end",
     "с --replace такие тексты записываются изменёнными: «?» вместо недостающего символа, "
     "обрезка по концу поля"},
    {TText::MoreErrors, "... and {0} more", "... и ещё {0}"},
    {TText::NotWritten, "{0}: {1} errors; the film file is not written",
     "{0}: ошибок: {1}; файл фильмов не записан"},
    {TText::NothingAdded, "{0}: {1} errors; nothing is added to the film file",
     "{0}: ошибок: {1}; в файл фильмов ничего не добавлено"},
    {TText::Replaced, "{0}: {1} texts changed to fit code page {2} and their fields",
     "{0}: изменено текстов, чтобы уместить их в кодовую страницу {2} и поля: {1}"},

    {TText::ExportPartial,
     "{0}: warning: the {1} bytes after the last whole record are no film and are not "
     "exported; see videoteka-films check",
     "{0}: предупреждение: {1} байт после последней целой записи — не фильм, они не "
     "выгружены; подробнее: videoteka-films check"},
    {TText::ExportOverlong,
     "{0}: warning: {1} records have a text length beyond its field; those texts are cut at "
     "the field's end, as the window shows them; see videoteka-films check",
     "{0}: предупреждение: записей с длиной текста больше поля: {1}; такие тексты обрезаны "
     "по концу поля, как их показывает окно; подробнее: videoteka-films check"},

    {TText::CheckRecords, "{0}: {1} whole records", "{0}: целых записей: {1}"},
    {TText::CheckPartial, "{0}: {1} bytes after the last whole record: part of a record",
     "{0}: после последней целой записи {1} байт: часть записи"},
    {TText::CheckRecord, "record {0} (bytes {1}-{2}): {3}", "запись {0} (байты {1}-{2}): {3}"},
    {TText::LengthBeyond, "{0}: length byte {1} is beyond its field of {2} characters",
     "{0}: байт длины {1} больше поля в {2} символов"},
    {TText::NotText, "{0}: character {1} is byte {2}, which is no text",
     "{0}: символ {1} — байт {2}, это не текст"},
    {TText::NoFilmYear, "year {0}: no film has it", "год {0}: такого у фильмов не бывает"},
    {TText::NoFilmDuration, "running time {0} minutes: no film has it",
     "продолжительность {0} мин.: такой у фильмов не бывает"},
    {TText::BytesAfterText,
     "note: the bytes after the text of the {0} are not zero; they are no part of the film, "
     "and import writes zeros there",
     "примечание: байты после текста (поле «{0}») не нулевые; это не часть фильма, и import "
     "пишет туда нули"},
    {TText::CheckClean, "{0}: clean", "{0}: ошибок нет"},
    {TText::CheckDamaged, "{0}: {1} records with problems", "{0}: записей с ошибками: {1}"},
    {TText::CheckNotes, "{0}: {1} records with nonzero bytes after a text (no fault)",
     "{0}: записей с ненулевыми байтами после текста (это не ошибка): {1}"},
    {TText::Repaired,
     "{0}: the last {1} bytes, part of a record, are cut off; they are kept in {2}",
     "{0}: последние {1} байт (часть записи) отрезаны; они сохранены в {2}"},
    {TText::NothingToRepair, "{0}: no part of a record at the end; nothing to cut",
     "{0}: в конце нет части записи; отрезать нечего"},
    {TText::RepairFailed, "{0}: not repaired: {1}", "{0}: не исправлен: {1}"},
    {TText::CutNotForced,
     "{0}: the last {1} bytes, part of a record, are cut off and kept in {2}, but the cut "
     "could not be forced onto the disk: {3}",
     "{0}: последние {1} байт (часть записи) отрезаны и сохранены в {2}, но записать это на "
     "диск не удалось: {3}"},
    {TText::MadeButLeft, "{0}: made for the repair, but could not be removed again: {1}",
     "{0}: создан для исправления, но удалить его не удалось: {1}"},
    {TText::StandardInput, "standard input", "стандартный ввод"},
    {TText::StandardOutput, "standard output", "стандартный вывод"},
};

constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (static_cast<std::size_t>(kTexts[i].text) != i)
            return false;
    return true;
}
static_assert(InOrder() && std::size(kTexts) == static_cast<std::size_t>(TText::StandardOutput) + 1,
              "one English and one Russian text for each TText, in its order");

} // namespace

TLanguage LanguageOf(std::string_view isoCode) {
    return isoCode == "ru" ? TLanguage::Russian : TLanguage::English;
}

std::string TMessages::Say(TText text, std::initializer_list<std::string_view> values) const {
    const TBoth& both = kTexts[static_cast<std::size_t>(text)];
    const std::string_view pattern = language_ == TLanguage::Russian ? both.russian : both.english;
    std::string said;
    said.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (index < values.size())
                said += values.begin()[index];
            i += 2;
            continue;
        }
        said += pattern[i];
    }
    return said;
}
