#include "films/SendTo.h"

#include "films/FilmsTool.h"
#include "films/TStringOutput.h"
#include "films/TToolEnvironment.h"
#include "os/Files.h"
#include "text/Utf8.h"

namespace {

#ifdef _WIN32
constexpr std::u16string_view kFolderSeparators = u"\\/";
#else
constexpr std::u16string_view kFolderSeparators = u"/";
#endif

// A name that is there, whatever it is; one the system cannot tell about
// is tried, and the tool says why it cannot be written.
bool Taken(const std::u16string& name) {
    const os::TEntry entry = os::LookUp(name);
    return entry == os::TEntry::File || entry == os::TEntry::Folder;
}

// What the tool said, a line at a time, without the program's name in
// front, which the window's caption stands for.
void AppendToolLines(const std::string& said, std::string& text) {
    constexpr std::string_view kProgram = "videoteka-films: ";
    std::size_t at = 0;
    while (at < said.size()) {
        std::size_t end = said.find('\n', at);
        if (end == std::string::npos)
            end = said.size();
        std::string_view line(said.data() + at, end - at);
        if (line.substr(0, kProgram.size()) == kProgram)
            line.remove_prefix(kProgram.size());
        if (!line.empty()) {
            text += '\n';
            text += line;
        }
        at = end + 1;
    }
}

} // namespace

std::u16string FreeNameBeside(const std::u16string& source, std::u16string_view extension,
                              const std::function<bool(const std::u16string&)>& taken) {
    const std::size_t separator = source.find_last_of(kFolderSeparators);
    const std::size_t leaf = separator == std::u16string::npos ? 0 : separator + 1;
    // A name's own extension is what follows its last dot, unless that dot
    // begins the name.
    std::size_t dot = source.rfind(u'.');
    if (dot == std::u16string::npos || dot <= leaf)
        dot = source.size();
    const std::u16string stem = source.substr(0, dot);
    std::u16string name = stem + std::u16string(extension);
    for (unsigned number = 2; taken(name); ++number)
        name = stem + u" (" + FromUtf8(std::to_string(number)) + u")" + std::u16string(extension);
    return name;
}

TSentFiles SendFiles(const std::vector<std::u16string>& arguments, TLanguage language,
                     int thisYear, unsigned processors) {
    const TMessages messages(language);
    const bool toCsv = !arguments.empty() && arguments.front() == u"export";
    if (arguments.size() < 2 || (!toCsv && arguments.front() != u"import"))
        return {messages.Say(TText::SendToUsage), exitUsage};
    TSentFiles sent{{}, exitDone};
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string& source = arguments[i];
        const std::u16string made = FreeNameBeside(source, toCsv ? u".csv" : u".dat", Taken);
        // The source after "--", so that no name is read as an option; the
        // CSV in the form a Russian-language spreadsheet opens with a
        // double click, which the tool's import reads as any other.
        std::vector<std::u16string> command{arguments.front()};
        if (toCsv)
            command.emplace_back(u"--excel");
        command.insert(command.end(), {u"-o", made, u"--", source});
        TStringOutput out;
        TStringOutput err;
        const TToolEnvironment environment{out, err, os::NoFile, language, thisYear, processors};
        const int status = RunFilmsTool(command, environment);
        if (status != exitDone)
            sent.status = exitFailed;
        if (!sent.text.empty())
            sent.text += "\n\n";
        // A file in place is told as made, even where the tool then found
        // something amiss (its folder not forced onto the disk): the name
        // was free before.
        if (status == exitDone || Taken(made))
            sent.text += messages.Say(toCsv ? TText::SentToCsv : TText::SentToFilms, {ToUtf8(made)});
        else
            sent.text += messages.Say(TText::NothingMade, {ToUtf8(source)});
        AppendToolLines(err.text + out.text, sent.text);
    }
    return sent;
}
