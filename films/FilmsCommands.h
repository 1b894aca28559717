#pragma once

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFileReplacement.h"
#include "films/TInputText.h"
#include "films/TMessages.h"
#include "films/TToolEnvironment.h"
#include "os/Files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line, taken apart.
struct TToolOptions {
    std::u16string command;
    std::vector<std::u16string> files;
    std::optional<std::u16string> output;
    std::optional<unsigned> codePage;
    std::optional<TTextEncoding> encoding; // the CSV's, when the bytes are not to decide
    bool force = false;
    bool append = false;
    bool replace = false;
    bool excel = false;
    bool repair = false;
};

// What every command works with: the options, the code page they chose, and
// the streams and texts to tell the user by.
class TTool {
public:
    TTool(const TToolOptions& options, const TToolEnvironment& environment,
          const TAnsiCodePage& codePage)
        : Options(options), Environment(environment), Messages(environment.language),
          CodePage(codePage) {}

    const TToolOptions& Options;
    const TToolEnvironment& Environment;
    const TMessages Messages;
    const TAnsiCodePage& CodePage;

    // A line on the standard error, after the program's name.
    void Error(const std::string& text) const;
    // A line on the standard output; the I/O result of writing it.
    TIoResult Report(const std::string& text) const;
    // The name as the user reads it: "-" is the standard input, or, where
    // the tool writes, the standard output.
    std::string Shown(const std::u16string& name) const;
    std::string ShownOutput(const std::u16string& name) const;
    // Why a file operation failed, in words.
    std::string Reason(TIoResult code) const;
    std::string FileFailure(const std::u16string& name, TIoResult code) const;
    std::string StandardOutputFailure(TIoResult code) const;
    // Why a file written beside `name` did not become it, or, when it is in
    // place all the same, what is not as it should be.
    std::string CommitFailure(const TFileReplacement& file, const std::u16string& name,
                              TIoResult code) const;

    // Whether the output may be written as far as the input goes: false,
    // said, when it is the very file open as the input, reached by the same
    // name or by any other, or when that cannot be told. The output is a
    // name, or the standard output the tool was given (a test's string is
    // no file, and is never the input).
    bool NotTheInput(os::FileHandle input, const std::string& inputShown,
                     const std::u16string& output) const;
    bool StandardOutputNotTheInput(os::FileHandle input, const std::string& inputShown) const;

private:
    bool NotTheInput(os::FileHandle input, const std::string& inputShown,
                     const os::TFileIdentity& output, const std::string& outputShown) const;
};

// A text from a file, for a message: at most a few dozen characters, and
// line breaks and other controls as escapes, so that it stays on its line.
std::string ShownText(std::string_view utf8);

// Whether the file may be written at `name`: ioOk when nothing is there,
// or when `replace` allows replacing a film file or other regular file
// that may be written; ioFileExists, ioAccessDenied (a folder, a device, a
// read-only file) or the system's code otherwise. A name the system could
// not tell about is looked at again before it is replaced.
TIoResult MayWrite(const std::u16string& name, bool replace);

int ExportFilms(const TTool& tool);
int ImportFilms(const TTool& tool);
int CheckFilms(const TTool& tool);
