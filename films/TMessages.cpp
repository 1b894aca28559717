/*
 * Keeps the programs' messages in English and Russian, and turns a message's enumerator and its
 * values into finished text. A caller gets a language from LanguageOf, which goes through a list
 * of language codes in order; Say then takes the table row at the enumerator's number, picks that
 * language's pattern and has FillIn put the values in. The lookup goes by position alone, so the
 * table has to follow the enumeration exactly, and a check at compile time stops the build when it
 * does not. The table is constant, so Say shares no changing state between calls.
 */
#include "films/TMessages.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// One message in both languages. Say hands the same list of values to whichever pattern it picks,
// so a number in braces has to mean the same value in both: in AppendPartial, {0} is the file and
// {1} the count of bytes, in English as in Russian. The sentences may be built differently around
// them, and a pattern may use one value several times, as ExportPartial does with {1}. Whoever
// changes the values of one pattern must change the other pattern, and the calls that give the
// values, along with it.
struct TBoth {
    // The message this row is for. Say never looks at it, since it finds the row by position; it
    // is here for InOrder to compare with that position while compiling. A row moved without its
    // enumerator would otherwise go unnoticed and answer with another message's text.
    TText text;
    // A pattern, not always a finished sentence: {0} stands for the first value, {1} for the
    // second. Where a word depends on a count, the braces hold the value's number and then the
    // forms to choose from, two in English, singular first: "{1|byte|bytes}" goes with the count
    // given as the second value. The form brings only the word, so the count itself needs its own
    // {1} beside it.
    const char* english;
    // The same message with three forms for each counted word, in the order of 1, 2 and 5:
    // "{1|байт|байта|байт}" is for 1 байт, 2 байта, 5 байт. All three are written out even where
    // two are alike, as in "{1|последний|последние|последние}", so that each form keeps its place.
    // Verbs and participles that agree with the count need forms as well, not just the noun, which
    // is why some patterns name one value three or four times.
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
                             ("-" reads the standard input), in UTF-8,
                             UTF-16 or the code page; the first row holds
                             the headings
  check FILMS                counts the films and names every damaged record

Options:
  -o, --output FILE   the file to write (export, import); "-" is the standard
                      output (export)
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
  --encoding E        how the CSV is written: utf-8, utf-16le, utf-16be or
                      code-page (that of --code-page); by default its bytes
                      tell (import)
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
                                («-» — читать стандартный ввод) в UTF-8,
                                UTF-16 или кодовой странице; в первой
                                строке — заголовки
  check ФИЛЬМЫ                  считает фильмы и называет каждую
                                повреждённую запись

Параметры:
  -o, --output ФАЙЛ   файл, в который писать (export, import); «-» —
                      стандартный вывод (export)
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
  --encoding E        кодировка CSV: utf-8, utf-16le, utf-16be или code-page
                      (та, что в --code-page); по умолчанию её определяют
                      по байтам файла (import)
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
     "[--encoding E] [--code-page N]",
     "использование: videoteka-films import ВХОД.csv -o ФИЛЬМЫ [--append | --force] "
     "[--replace] [--encoding E] [--code-page N]"},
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
    {TText::NotAnEncoding, "'{0}' is not an encoding: utf-8, utf-16le, utf-16be or code-page",
     "«{0}» — не кодировка: utf-8, utf-16le, utf-16be или code-page"},
    {TText::ImportToStandardOutput,
     "import writes a film file, which is written whole or not at all: name a file after -o",
     "import пишет файл фильмов, целиком или никак: укажите после -o имя файла"},

    {TText::FileFailure, "{0}: {1}", "{0}: {1}"},
    {TText::Exists, "{0}: already exists; add --force to replace it",
     "{0}: файл уже есть; чтобы заменить его, добавьте --force"},
    {TText::AppendMissing, "{0}: file not found; leave out --append to make a new film file",
     "{0}: файл не найден; чтобы создать новый файл фильмов, уберите --append"},
    {TText::AppendPartial,
     "{0}: {1} {1|byte|bytes} after the last whole record; run videoteka-films check --repair "
     "first",
     "{0}: после последней целой записи ещё {1} {1|байт|байта|байт}; сначала выполните "
     "videoteka-films check --repair"},
    {TText::NotForced, "{0}: written, but its folder could not be forced onto the disk: {1}",
     "{0}: записан, но папку не удалось записать на диск: {1}"},
    {TText::TemporaryLeft, "{0}: written, but its temporary file {1} could not be removed: {2}",
     "{0}: записан, но его временный файл {1} удалить не удалось: {2}"},
    {TText::SameFile, "{0}: the same file as the input, {1}; nothing is written: name another file",
     "{0}: тот же файл, что и входной, {1}; ничего не записано: укажите другой файл"},

    {TText::CsvFieldFault, "{0}:{1}: column {2} ({3}): {4}", "{0}:{1}: столбец {2} ({3}): {4}"},
    {TText::CsvLineFault, "{0}:{1}: {2}", "{0}:{1}: {2}"},
    {TText::ColumnTitle, "title", "название"},
    {TText::ColumnGenre, "genre", "жанр"},
    {TText::ColumnCountry, "country", "страна"},
    {TText::ColumnYear, "year", "год"},
    {TText::ColumnDuration, "running time", "продолжительность"},
    {TText::ReadFailed, "cannot be read: {0}", "не читается: {0}"},
    {TText::ReadAsUtf16, "{0}: read as UTF-16 text ({1}), as its byte-order mark says",
     "{0}: прочитан как текст в UTF-16 ({1}), как указывает метка порядка байтов"},
    {TText::LittleEndian, "little-endian", "от младшего байта к старшему"},
    {TText::BigEndian, "big-endian", "от старшего байта к младшему"},
    {TText::ReadAsCodePage,
     "{0}: not UTF-8 text, read in code page {1}; --encoding utf-8 reads it as UTF-8",
     "{0}: текст не в UTF-8, прочитан в кодовой странице {1}; с --encoding utf-8 он читается "
     "как UTF-8"},
    {TText::NotUtf8,
     "bytes that are not UTF-8 in a file read as UTF-8; save it as CSV in UTF-8, or say how it "
     "is written with --encoding",
     "байты не в UTF-8, хотя файл читается как UTF-8; сохраните его как CSV в UTF-8 или укажите "
     "кодировку в --encoding"},
    {TText::NotUtf16, "no UTF-16 character (half of a surrogate pair, or an odd byte at the end)",
     "не символ UTF-16 (половина суррогатной пары или лишний байт в конце)"},
    {TText::Utf16WithoutMark,
     "{0}: its bytes are those of UTF-16 without a byte-order mark; --encoding {1} reads it",
     "{0}: байты файла — это UTF-16 без метки порядка байтов; с --encoding {1} он читается"},
    {TText::CleanInCodePage,
     "{0}: read in code page {1}, it has none of these faults, and \"{2}\" is \"{3}\" there; "
     "--encoding code-page reads it so",
     "{0}: в кодовой странице {1} в нём нет ни одной из этих ошибок, и «{2}» там — «{3}»; с "
     "--encoding code-page он читается так"},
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
    {TText::WrongColumns,
     "{0} {0|column|columns}; a film has 5: title, genre, country, year, running time",
     "{0} {0|столбец|столбца|столбцов}; у фильма их 5: название, жанр, страна, год, "
     "продолжительность"},
    {TText::HeaderIsFilm,
     "the first row is a film, not the column headings; add a row of headings above it",
     "первая строка — фильм, а не заголовки столбцов; добавьте над ней строку заголовков"},
    {TText::NumberEmpty, "empty; a whole number is needed", "пусто; нужно целое число"},
    {TText::NotANumber, "\"{0}\" is not a whole number", "«{0}» — не целое число"},
    {TText::OutOfRange, "{0} is outside -2147483648 to 2147483647",
     "{0} — вне пределов от -2147483648 до 2147483647"},
    {TText::TooLong, "\"{0}\" has {1} {1|character|characters}; the field holds {2}",
     "«{0}»: {1} {1|символ|символа|символов}, а поле вмещает {2}"},
    {TText::NotInCodePage, "\"{0}\": the character {1} ({2}) is not in code page {3}",
     "«{0}»: символа {1} ({2}) нет в кодовой странице {3}"},
    {TText::ReplaceHint,
     "with --replace such texts are written changed to fit: \"?\" for each missing "
     "character, cut at the field's end",
     "с --replace такие тексты записываются изменёнными: «?» вместо недостающего символа, "
     "обрезка по концу поля"},
    {TText::MoreNotShown, "... and {0} more", "... и ещё {0}"},
    {TText::NotWritten, "{0}: {1} {1|error|errors}; the film file is not written",
     "{0}: {1} {1|ошибка|ошибки|ошибок}; файл фильмов не записан"},
    {TText::NothingAdded, "{0}: {1} {1|error|errors}; nothing is added to the film file",
     "{0}: {1} {1|ошибка|ошибки|ошибок}; в файл фильмов ничего не добавлено"},
    {TText::TextChanged, "{0}:{1}: column {2} ({3}): \"{4}\" became \"{5}\"",
     "{0}:{1}: столбец {2} ({3}): «{4}» стало «{5}»"},
    {TText::Replaced, "{0}: {1} {1|text|texts} changed to fit code page {2} and the fields",
     "{0}: {1} {1|текст изменён|текста изменены|текстов изменены}, чтобы уместиться в кодовую "
     "страницу {2} и поля"},
    {TText::FilmForCheck, "{0}:{1}: warning: {2}", "{0}:{1}: предупреждение: {2}"},
    {TText::FilmsForCheck,
     "{0}: warning: videoteka-films check will name {1} {1|film|films} written here",
     "{0}: предупреждение: {1} {1|записанный фильм videoteka-films check назовёт "
     "повреждённым|записанных фильма videoteka-films check назовёт повреждёнными|записанных "
     "фильмов videoteka-films check назовёт повреждёнными}"},

    {TText::ExportPartial,
     "{0}: warning: the {1} {1|byte|bytes} after the last whole record {1|is|are} no film and "
     "{1|is|are} not exported; see videoteka-films check",
     "{0}: предупреждение: {1} {1|байт|байта|байт} после последней целой записи — не фильм, "
     "{1|он не выгружен|они не выгружены|они не выгружены}; подробнее: videoteka-films check"},
    {TText::ExportOverlong,
     "{0}: warning: {1} {1|record has|records have} a text length beyond its field; those texts "
     "are cut at the field's end, as the window shows them; see videoteka-films check",
     "{0}: предупреждение: у {1} {1|записи|записей|записей} длина текста больше поля; такие "
     "тексты обрезаны по концу поля, как их показывает окно; подробнее: videoteka-films check"},

    {TText::CheckRecords, "{0}: {1} whole {1|record|records}",
     "{0}: {1} {1|целая запись|целые записи|целых записей}"},
    {TText::CheckPartial, "{0}: {1} {1|byte|bytes} after the last whole record: part of a record",
     "{0}: после последней целой записи {1} {1|байт|байта|байт}: часть записи"},
    {TText::CheckRecord, "record {0} (bytes {1}-{2}): {3}", "запись {0} (байты {1}-{2}): {3}"},
    {TText::LengthBeyond, "{0}: length byte {1} is beyond its field of {2} characters",
     "{0}: байт длины {1} больше поля в {2} символов"},
    {TText::NotText, "{0}: character {1} is byte {2}, which is no text",
     "{0}: символ {1} — байт {2}, это не текст"},
    {TText::NoFilmYear, "year {0}: no film has it", "год {0}: такого у фильмов не бывает"},
    {TText::NoFilmDuration, "running time {0} {0|minute|minutes}: no film has it",
     "продолжительность {0} мин.: такой у фильмов не бывает"},
    {TText::BytesAfterText,
     "note: the bytes after the text of the {0} are not zero; they are no part of the film, "
     "and import writes zeros there",
     "примечание: байты после текста (поле «{0}») не нулевые; это не часть фильма, и import "
     "пишет туда нули"},
    {TText::CheckClean, "{0}: clean", "{0}: ошибок нет"},
    {TText::CheckDamaged, "{0}: {1} {1|record|records} with problems",
     "{0}: {1} {1|запись|записи|записей} с ошибками"},
    {TText::CheckNotes, "{0}: {1} {1|record|records} with nonzero bytes after a text (no fault)",
     "{0}: {1} {1|запись|записи|записей} с ненулевыми байтами после текста (это не ошибка)"},
    {TText::Repaired,
     "{0}: the last {1} {1|byte|bytes}, part of a record, {1|is|are} cut off and kept in {2}",
     "{0}: {1|последний|последние|последние} {1} {1|байт|байта|байт} (часть записи) "
     "{1|отрезан и сохранён|отрезаны и сохранены|отрезаны и сохранены} в {2}"},
    {TText::NothingToRepair, "{0}: no part of a record at the end; nothing to cut",
     "{0}: в конце нет части записи; отрезать нечего"},
    {TText::RepairFailed, "{0}: not repaired: {1}", "{0}: не исправлен: {1}"},
    {TText::CutNotForced,
     "{0}: the last {1} {1|byte|bytes}, part of a record, {1|is|are} cut off and kept in {2}, "
     "but the cut could not be forced onto the disk: {3}",
     "{0}: {1|последний|последние|последние} {1} {1|байт|байта|байт} (часть записи) "
     "{1|отрезан и сохранён|отрезаны и сохранены|отрезаны и сохранены} в {2}, но записать это на "
     "диск не удалось: {3}"},
    {TText::MadeButLeft, "{0}: made for the repair, but could not be removed again: {1}",
     "{0}: создан для исправления, но удалить его не удалось: {1}"},
    {TText::SendToCaption, "Видеотека", "Видеотека"},
    {TText::SendToUsage,
     "videoteka-films-sendto makes a CSV table of each film file it is given (export FILE...), "
     "or a film file of each CSV table (import FILE...), beside it and never over a file that "
     "is there. Explorer gives it the files chosen: Send to, \"Видеотека — в таблицу CSV\" or "
     "\"Видеотека — в файл фильмов\".",
     "videoteka-films-sendto делает из каждого данного ему файла фильмов таблицу CSV (export "
     "ФАЙЛ...) или из каждой таблицы CSV файл фильмов (import ФАЙЛ...) рядом с ним, никогда не "
     "заменяя файл, который там есть. Файлы даёт ему Проводник: «Отправить», «Видеотека — в "
     "таблицу CSV» или «Видеотека — в файл фильмов»."},
    {TText::SentToCsv, "The films are written into a new CSV table:\n{0}",
     "Фильмы записаны в новую таблицу CSV:\n{0}"},
    {TText::SentToFilms, "The films are written into a new film file:\n{0}",
     "Фильмы записаны в новый файл фильмов:\n{0}"},
    {TText::NothingMade, "Nothing is made of {0}:", "Из {0} ничего не создано:"},
    {TText::StandardInput, "standard input", "стандартный ввод"},
    {TText::StandardOutput, "standard output", "стандартный вывод"},
};

// Tells whether each row stands at the number of its own enumerator. It is constexpr so that the
// assertion below can run it in the compiler, and a wrong order never gets as far as a running
// program. For example, Help is 0, Version 1 and NoCommand 2; were the rows of Version and
// NoCommand swapped, row 0 would pass, row 1 would hold the number 2, and the answer would be
// false.
constexpr bool InOrder() {
    // Runs over the rows that are there, not over the enumerators. A row left out in the middle
    // still shows, because those after it move up: without Version, row 1 would hold NoCommand,
    // which is 2. A row left out at the very end moves nothing and passes here; the comparison of
    // sizes in the assertion finds that one.
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (static_cast<std::size_t>(kTexts[i].text) != i)
            return false;
    // Reached only when every row matched, which rules out duplicates too: two rows with one
    // enumerator cannot both stand at its number.
    return true;
}
// Both halves are needed. InOrder proves that the rows present are in their places, and the size
// proves that they go on up to StandardOutput: enumerators count from 0, so a last one numbered 9
// would need 10 rows. Together they let Say index the table without a test of its own.
// StandardOutput is taken here for the last enumerator, so a new message goes somewhere before it,
// with its row at the same place in the table; one added after it means naming the new last
// enumerator here.
static_assert(InOrder() && std::size(kTexts) == static_cast<std::size_t>(TText::StandardOutput) + 1,
              "one English and one Russian text for each TText, in its order");

} // namespace

// Picks the language of the messages from codes listed in order of preference: the first one that
// has texts here wins, and codes of other languages are passed over. With "de", "ru", "en" the
// first matches nothing and the second gives Russian, so "en" is never looked at; with "en", "ru"
// the answer is English.
TLanguage LanguageOf(const std::vector<std::string>& isoCodes) {
    // One pass that tests each code for both languages, rather than a search for one language and
    // then the other. Searching the whole list for "ru" first would give Russian to someone whose
    // list is "en", "ru".
    for (const std::string& code : isoCodes) {
        // The whole string has to match, in lower case: "RU", "rus" or "ru-RU" is not taken for
        // Russian here and the loop goes on to the next code. Callers must therefore pass the bare
        // two-letter code, without a region.
        if (code == "ru")
            return TLanguage::Russian;
        // Not made needless by the same answer after the loop: it ends the search. Without it the
        // list "en", "ru" would run on to its second code and come out as Russian.
        if (code == "en")
            return TLanguage::English;
    }
    // Nothing in the list has texts here, as with "de", "fr", or the list is empty. English is the
    // fallback, so the caller gets a usable language in every case and has no failure to handle.
    return TLanguage::English;
}

// Finds the message's row, chooses the pattern by language_ and leaves the filling in to FillIn,
// returning a string the caller owns. Values are matched by their place in the list, so the caller
// has to give them in the order the pattern numbers them, and as many as it names: TextChanged
// uses {0} to {5} and needs six, UnclosedQuote needs none. Counts are passed as text like
// everything else, since the list holds string views; what those views point to has to live until
// the call returns.
std::string TMessages::Say(TText text, std::initializer_list<std::string_view> values) const {
    // The enumerator's number is the index, with no search and no test of range. This relies on
    // the assertion above and on text being a declared enumerator; a number cast to TText from
    // elsewhere could point past the table. The reference avoids copying the row, and the table
    // lives as long as the program.
    const TBoth& both = kTexts[static_cast<std::size_t>(text)];
    // Any language other than Russian gets the English pattern, so a language added to TLanguage
    // would need its own texts and its own choice here. The language goes to FillIn along with the
    // pattern because the two must agree on the counted forms: 21 takes the first form in Russian,
    // "21 запись", but the second in English, "21 records", and an English pattern has no third
    // form to offer.
    return FillIn(language_ == TLanguage::Russian ? both.russian : both.english, language_, values);
}
