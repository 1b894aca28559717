/*
 * Turns the arguments into options and one command, and runs it. Parsing goes through every
 * argument and keeps only the first mistake, so that help and version, answered before any mistake
 * is told, work on an otherwise wrong line. Then the command's name, its options and its file
 * count are checked, and last the code page. Only after all that is a TTool built and handed to
 * the command, whose result becomes the exit code; a mistake ends in exitUsage with nothing
 * opened.
 */
#include "films/FilmsTool.h"

#include "films/FilmsCommands.h"
#include "os/CodePage.h"
#include "os/TIoResult.h"
#include "text/Utf8.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#ifndef VIDEOTEKA_VERSION
#define VIDEOTEKA_VERSION "unknown"
#endif

namespace {

// One bit a command, so that an option can name several; kAll is their sum, 1 + 2 + 4, and must
// grow with a new command.
enum TCommandBit : unsigned { kExport = 1, kImport = 2, kCheck = 4, kAll = 7 };

// A shortName of 0 means the option has only its long form; commands is a mask of TCommandBit.
struct TKnownOption {
    std::u16string_view longName;
    char16_t shortName;
    bool takesValue;
    unsigned commands;
};

// Each row needs its branch in Apply, which compares long names: without one the option would be
// accepted and do nothing.
constexpr TKnownOption kOptions[] = {
    {u"output", u'o', true, kExport | kImport},
    {u"force", 0, false, kExport | kImport},
    {u"append", 0, false, kImport},
    {u"replace", 0, false, kImport},
    {u"excel", 0, false, kExport},
    {u"repair", 0, false, kCheck},
    {u"code-page", 0, true, kAll},
    {u"encoding", 0, true, kImport},
    {u"help", u'h', false, kAll},
    {u"version", 0, false, kAll},
};

struct TParsed {
    TToolOptions options;
    bool help = false;
    bool version = false;
    std::string error;                      // a mistake on the command line, in words
    // Runs in step with givenAs, index for index. The views point into the literals of kOptions,
    // so they stay valid when TParsed is returned.
    std::vector<std::u16string_view> given; // the options given, by long name
    std::vector<std::u16string> givenAs;    // and as typed
};

// Looks by one key, the other passed as empty or 0. Both are guarded, as a search by long name
// passes 0, which would otherwise match the first option without a short form.
const TKnownOption* Find(std::u16string_view longName, char16_t shortName) {
    for (const TKnownOption& known : kOptions)
        if ((!longName.empty() && known.longName == longName) ||
            (shortName != 0 && known.shortName == shortName))
            return &known;
    return nullptr;
}

std::optional<unsigned> CodePageNumber(std::u16string_view text) {
    // Five digits at most keep the sum at 99999 or below, so it cannot overflow before the range
    // is checked: 65536 is refused there, 01252 gives 1252.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    unsigned number = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - u'0');
    }
    if (number == 0 || number > 65535)
        return std::nullopt;
    return number;
}

// As the user may write it: any case, with or without the hyphens.
std::optional<TTextEncoding> EncodingNamed(std::u16string_view text) {
    std::string name;
    for (const char16_t c : text) {
        if (c == u'-' || c == u'_')
            continue;
        // Refused before the cast to char, which could cut a wider character down to a letter:
        // U+0175 would become 0x75, a "u".
        if (c > 0x7F)
            return std::nullopt;
        name += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 0x20 : c);
    }
    if (name == "utf8")
        return TTextEncoding::Utf8;
    // Without a byte order named, UTF-16 is taken as little-endian.
    if (name == "utf16le" || name == "utf16")
        return TTextEncoding::Utf16LE;
    if (name == "utf16be")
        return TTextEncoding::Utf16BE;
    if (name == "codepage")
        return TTextEncoding::CodePage;
    return std::nullopt;
}

void Apply(const TKnownOption& known, const std::u16string& value, TParsed& parsed,
           const TMessages& messages) {
    TToolOptions& options = parsed.options;
    const std::u16string_view name = known.longName;
    if (name == u"output") {
        options.output = value;
    } else if (name == u"force") {
        options.force = true;
    } else if (name == u"append") {
        options.append = true;
    } else if (name == u"replace") {
        options.replace = true;
    } else if (name == u"excel") {
        options.excel = true;
    } else if (name == u"repair") {
        options.repair = true;
    } else if (name == u"code-page") {
        // A repeated option overwrites the value before it, but a mistake once noted stays, even
        // if a later value is good.
        options.codePage = CodePageNumber(value);
        if (!options.codePage && parsed.error.empty())
            parsed.error = messages.Say(TText::NotACodePage, {ToUtf8(value)});
    } else if (name == u"encoding") {
        options.encoding = EncodingNamed(value);
        if (!options.encoding && parsed.error.empty())
            parsed.error = messages.Say(TText::NotAnEncoding, {ToUtf8(value)});
    } else if (name == u"help") {
        parsed.help = true;
    } else if (name == u"version") {
        parsed.version = true;
    }
}

TParsed Parse(const std::vector<std::u16string>& arguments, const TMessages& messages) {
    TParsed parsed;
    bool optionsOver = false;
    bool haveCommand = false;
    const auto fail = [&](TText text, std::initializer_list<std::string_view> values) {
        if (parsed.error.empty())
            parsed.error = messages.Say(text, values);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        // A lone "-" is no option but an operand, and after "--" everything is, so a file whose
        // name begins with a hyphen can be given.
        const bool option = !optionsOver && argument.size() > 1 && argument[0] == u'-';
        if (!option) {
            if (!haveCommand) {
                parsed.options.command = argument;
                haveCommand = true;
            } else {
                parsed.options.files.push_back(argument);
            }
            continue;
        }
        if (argument == u"--") {
            optionsOver = true;
            continue;
        }
        const TKnownOption* known = nullptr;
        std::optional<std::u16string> value;
        if (argument[1] == u'-') {
            std::u16string_view name = std::u16string_view(argument).substr(2);
            // Split at the first equals sign only: "--output=a=b" gives "a=b". "--output=" gives
            // an empty value, which still counts as given, so the next argument is not taken for
            // it.
            if (const auto equals = name.find(u'='); equals != std::u16string_view::npos) {
                value = std::u16string(name.substr(equals + 1));
                name = name.substr(0, equals);
            }
            known = Find(name, 0);
        } else {
            // Whatever follows the letter is its value, "-oOUT.csv" giving "OUT.csv". Short
            // options therefore cannot be joined: "-hx" is help with a value, and refused.
            known = Find({}, argument[1]);
            if (argument.size() > 2)
                value = argument.substr(2);
        }
        if (known == nullptr) {
            fail(TText::UnknownOption, {ToUtf8(argument)});
            continue;
        }
        if (known->takesValue && !value) {
            if (i + 1 == arguments.size()) {
                fail(TText::OptionNeedsValue, {ToUtf8(argument)});
                continue;
            }
            // Taken whatever it looks like, so that "-o -" works; "-o --force" likewise names a
            // file "--force". The index moves on, or the value would be read again as an operand.
            value = arguments[++i];
        }
        if (!known->takesValue && value) {
            fail(TText::OptionTakesNoValue, {ToUtf8(argument)});
            continue;
        }
        parsed.given.push_back(known->longName);
        parsed.givenAs.push_back(argument);
        Apply(*known, value.value_or(u""), parsed, messages);
    }
    return parsed;
}

unsigned CommandBit(std::u16string_view command) {
    if (command == u"export")
        return kExport;
    if (command == u"import")
        return kImport;
    if (command == u"check")
        return kCheck;
    return 0;
}

TText UsageOf(unsigned command) {
    return command == kExport   ? TText::ExportUsage
           : command == kImport ? TText::ImportUsage
                                : TText::CheckUsage;
}

// The first mistake in what the command was given, if any.
std::string MistakeOf(const TParsed& parsed, unsigned command, const TMessages& messages) {
    const TToolOptions& options = parsed.options;
    // Find cannot answer null here, as the names in given come from the table itself.
    for (std::size_t i = 0; i < parsed.given.size(); ++i)
        if ((Find(parsed.given[i], 0)->commands & command) == 0)
            return messages.Say(TText::OptionNotForCommand,
                                {ToUtf8(parsed.givenAs[i]), ToUtf8(options.command)});
    // The commands take files.front() without looking, and rely on this check.
    if (options.files.size() != 1)
        return messages.Say(UsageOf(command));
    // Must come before the next check, which reads the output's value.
    if (command == kImport && !options.output)
        return messages.Say(TText::ImportNeedsOutput);
    if (command == kImport && *options.output == u"-")
        return messages.Say(TText::ImportToStandardOutput);
    if (options.append && options.force)
        return messages.Say(TText::AppendAndForce);
    return {};
}

} // namespace

int RunFilmsTool(const std::vector<std::u16string>& arguments,
                 const TToolEnvironment& environment) {
    const TMessages messages(environment.language);
    // A mistake on the command line is told on the standard error, and there
    // is nowhere left to tell that it could not be.
    const auto usageError = [&](const std::string& text) {
        static_cast<void>(environment.err.Write("videoteka-films: " + text + "\n"));
        return exitUsage;
    };
    const TParsed parsed = Parse(arguments, messages);
    // The help and the version are the command's whole answer: one that
    // cannot be written fails, as an export's would.
    const auto answer = [&](const std::string& text) {
        const TIoResult code = environment.out.Write(text);
        if (code == ioOk)
            return exitDone;
        // Built only to word the failure; no chosen code page has been looked at yet.
        const TTool tool(parsed.options, environment, TAnsiCodePage::System());
        tool.Error(tool.StandardOutputFailure(code));
        return exitFailed;
    };
    if (parsed.help)
        return answer(messages.Say(TText::Help));
    if (parsed.version)
        return answer(messages.Say(TText::Version, {VIDEOTEKA_VERSION}));
    if (!parsed.error.empty())
        return usageError(parsed.error);
    const TToolOptions& options = parsed.options;
    if (options.command.empty())
        return usageError(messages.Say(TText::NoCommand));
    const unsigned command = CommandBit(options.command);
    if (command == 0)
        return usageError(messages.Say(TText::UnknownCommand, {ToUtf8(options.command)}));
    if (const std::string mistake = MistakeOf(parsed, command, messages); !mistake.empty())
        return usageError(mistake);

    // Declared outside the block below because TTool keeps a reference to its code page, which has
    // to last until the command returns.
    std::optional<TAnsiCodePage> chosen;
    if (options.codePage) {
        // The number is so far known only to lie between 1 and 65535; it is checked here before a
        // page is made of it.
        if (!os::SingleByteCodePage(*options.codePage))
            return usageError(
                messages.Say(TText::UnknownCodePage, {std::to_string(*options.codePage)}));
        chosen.emplace(*options.codePage);
    }
    // By default the window's own: the system's ANSI code page, or the
    // program's own language's where there is none.
    const TTool tool(options, environment, chosen ? *chosen : TAnsiCodePage::System());
    switch (command) {
    case kExport:
        return ExportFilms(tool);
    case kImport:
        return ImportFilms(tool);
    // Only kCheck gets here, as 0 was turned away above.
    default:
        return CheckFilms(tool);
    }
}

// The year in UTC, as system_clock counts: for some hours around New Year it can differ from the
// local calendar's.
int ThisYear() {
    const auto today = std::chrono::year_month_day(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return static_cast<int>(today.year());
}
