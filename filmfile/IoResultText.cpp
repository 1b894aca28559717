#include "filmfile/IoResultText.h"

#include "text/Utf8.h"

namespace {

// The film file's message for one code and the words for it in each
// language; none (nullptr) where the words for any other code stand
// instead. In the message, "{0}" is the file's name; in the words for any
// other code, the code's number.
struct TWords {
    TIoResult code;
    const char* message;
    const char* english;
    const char* russian;
};

constexpr TWords kWords[] = {
    {ioFileNotFound, "File not found", "file not found", "файл не найден"},
    // The name is the useful part: it is what was mistyped, or what leads
    // through a folder that is not there.
    {ioPathNotFound, "Invalid file name - {0}", "no such folder, or not a valid file name",
     "нет такой папки, или имя файла недопустимо"},
    {ioTooManyOpenFiles, "Too many open files", "too many open files",
     "слишком много открытых файлов"},
    // Why, in the tool's words, once it was looked for (os::WhyRefused); the
    // window's rules word every refusal of access alike.
    {ioAccessDenied, "File access denied", "access denied", "доступ запрещён"},
    {ioReadOnlyFile, "File access denied", "a read-only file", "файл только для чтения"},
    {ioIsFolder, "File access denied", "a folder, not a file", "это папка, а не файл"},
    {ioIsDevice, "File access denied", "a device or a pipe, not a file",
     "это устройство или канал, а не файл"},
    {ioInUse, "File access denied", "in use by another program; close it there and try again",
     "используется другой программой; закройте его там и повторите"},
    // The window's rules give these no words of their own.
    {ioSharingViolation, nullptr, "open in another program; close it there and try again",
     "открыт в другой программе; закройте его там и повторите"},
    {ioLockViolation, nullptr, "locked by another program; close it there and try again",
     "заблокирован другой программой; закройте его там и повторите"},
    {ioWouldBlock, nullptr, "not ready, and set not to wait (non-blocking)",
     "не готов, а ждать ему не велено (неблокирующий режим)"},
    {ioReadBeyondEnd, "Read beyond end of file", nullptr, nullptr},
    {ioDiskFull, "Disk full", "disk full", "диск заполнен"},
    {ioInvalidNumericInput, "Invalid numeric input", nullptr, nullptr},
    {ioFileChanged, "File changed by another program", "changed by another program meanwhile",
     "тем временем изменён другой программой"},
    // The window never asks to be told of an interrupt.
    {ioInterrupted, nullptr, "interrupted", "прервано"},
};

// A load the window refuses is no result of a file operation; its words are
// the film file's messages all the same, "{0}" the number of films.
constexpr const char* kNotEnoughMemoryToLoad = "Not enough memory to load {0} films";
constexpr const char* kTooManyFilms = "Too many films for the table";

constexpr TWords kAnyOther = {ioOk, "I/O error {0}", "I/O error {0}", "ошибка ввода-вывода {0}"};

const TWords* WordsFor(TIoResult code) {
    for (const TWords& words : kWords)
        if (words.code == code)
            return &words;
    return nullptr;
}

// Its own, with the file's name in it, or else those for any other code,
// with the code's number.
std::string Said(TIoResult code, const char* TWords::*column, TLanguage language,
                 std::u16string_view fileName) {
    const TWords* words = WordsFor(code);
    if (words != nullptr && words->*column != nullptr)
        return FillIn(words->*column, language, {ToUtf8(fileName)});
    return FillIn(kAnyOther.*column, language, {std::to_string(static_cast<int>(code))});
}

} // namespace

std::string IoResultText(TIoResult code, TLanguage language) {
    return Said(code, language == TLanguage::Russian ? &TWords::russian : &TWords::english,
                language, {});
}

// The film file's messages are English, and hold no number to agree with.
std::string IoResultMessage(TIoResult code, std::u16string_view fileName) {
    return Said(code, &TWords::message, TLanguage::English, fileName);
}

std::string NotEnoughMemoryToLoadMessage(std::uint64_t films) {
    return FillIn(kNotEnoughMemoryToLoad, TLanguage::English, {std::to_string(films)});
}

std::string TooManyFilmsMessage() {
    return kTooManyFilms;
}
