#include "films/FilmsCommands.h"

#include "filmfile/IoResultText.h"
#include "os/TIoResult.h"
#include "text/Utf8.h"

#include <cstdio>

void TTool::Error(const std::string& text) const {
    // The standard error is where failures are told: one it fails to take
    // has nowhere else to go.
    static_cast<void>(Environment.err.Write("videoteka-films: " + text + "\n"));
}

TIoResult TTool::Report(const std::string& text) const {
    return Environment.out.Write(text + "\n");
}

std::string TTool::Shown(const std::u16string& name) const {
    if (name == u"-")
        return Messages.Say(TText::StandardInput);
    return ToUtf8(name);
}

std::string TTool::ShownOutput(const std::u16string& name) const {
    if (name == u"-")
        return Messages.Say(TText::StandardOutput);
    return ToUtf8(name);
}

namespace {

// Whether the identities tell the same file. A stream with no identity
// (a Windows pipe or console) is no file that can be written over.
bool Same(const os::TFileIdentity& input, const os::TFileIdentity& output) {
    return input == output && !(input == os::TFileIdentity{});
}

} // namespace

bool TTool::NotTheInput(os::FileHandle input, const std::string& inputShown,
                        const std::u16string& output) const {
    const auto [code, out] = os::IdentityOf(output);
    // Nothing there: the output is made anew, and is no input.
    if (code == ioFileNotFound || code == ioPathNotFound)
        return true;
    if (code != ioOk) {
        Error(FileFailure(output, code));
        return false;
    }
    return NotTheInput(input, inputShown, out, ShownOutput(output));
}

bool TTool::StandardOutputNotTheInput(os::FileHandle input, const std::string& inputShown) const {
    const os::FileHandle output = Environment.out.Handle();
    if (output == os::NoFile)
        return true;
    const auto [code, out] = os::IdentityOf(output);
    if (code != ioOk) {
        Error(StandardOutputFailure(code));
        return false;
    }
    return NotTheInput(input, inputShown, out, Messages.Say(TText::StandardOutput));
}

bool TTool::NotTheInput(os::FileHandle input, const std::string& inputShown,
                        const os::TFileIdentity& output, const std::string& outputShown) const {
    const auto [code, in] = os::IdentityOf(input);
    if (code != ioOk) {
        Error(Messages.Say(TText::FileFailure, {inputShown, Reason(code)}));
        return false;
    }
    if (!Same(in, output))
        return true;
    Error(Messages.Say(TText::SameFile, {outputShown, inputShown}));
    return false;
}

std::string TTool::Reason(TIoResult code) const {
    return IoResultText(code, Environment.language);
}

std::string TTool::FileFailure(const std::u16string& name, TIoResult code) const {
    if (code == ioFileExists)
        return Messages.Say(TText::Exists, {Shown(name)});
    // The system says only that access was refused; the file tells why.
    if (code == ioAccessDenied && name != u"-")
        code = os::WhyRefused(name);
    return Messages.Say(TText::FileFailure, {Shown(name), Reason(code)});
}

std::string TTool::StandardOutputFailure(TIoResult code) const {
    code = os::WhyStreamFailed(Environment.out.Handle(), code);
    return Messages.Say(TText::FileFailure, {Messages.Say(TText::StandardOutput), Reason(code)});
}

std::string TTool::CommitFailure(const TFileReplacement& file, const std::u16string& name,
                                 TIoResult code) const {
    if (!file.Placed())
        return FileFailure(name, code);
    if (!file.LeftBehind().empty())
        return Messages.Say(TText::TemporaryLeft,
                            {Shown(name), Shown(file.LeftBehind()), Reason(code)});
    return Messages.Say(TText::NotForced, {Shown(name), Reason(code)});
}

// Makes a text fit for one line of a message: control characters become visible escapes and
// anything past 40 characters is cut to an ellipsis. An escape counts as the one character it
// stands for.
std::string ShownText(std::string_view utf8) {
    constexpr std::size_t kMostCharacters = 40;
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut comes
        // before a character's first byte and never splits one. A text of exactly 40 characters
        // stays whole.
        if ((byte & 0xC0) != 0x80 && ++characters > kMostCharacters) {
            shown += "…";
            break;
        }
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Byte 0x1B becomes \x1B: four characters and the terminating zero, well within the
            // eight.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

TIoResult MayWrite(const std::u16string& name, bool replace) {
    const os::TEntry entry = os::LookUp(name);
    switch (entry) {
    case os::TEntry::Missing:
        return ioOk;
    case os::TEntry::InvalidName:
        return ioPathNotFound;
    case os::TEntry::Folder:
        return ioAccessDenied;
    case os::TEntry::File:
        if (!replace)
            return ioFileExists;
        break;
    case os::TEntry::Unknown:
        // Without replacing, the rename itself refuses whatever is there.
        if (!replace)
            return ioOk;
        break;
    }
    // Only what the window could write is replaced: a read-only file, a
    // device or a pipe is not, whoever runs the tool. The window's own open
    // asks the system again; a name it cannot tell about is not replaced.
    os::TFile file;
    const TIoResult code = os::OpenExistingFile(name, file);
    if (code == ioFileNotFound && entry == os::TEntry::Unknown)
        return ioOk; // nothing there after all
    return code;
}
