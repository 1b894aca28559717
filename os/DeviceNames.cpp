#include "os/Files.h"

#include <cstddef>
#include <string_view>

namespace os {

namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Windows compares device names without regard to case.
bool SameName(std::u16string_view name, std::u16string_view upper) {
    if (name.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Upper(name[i]) != upper[i])
            return false;
    return true;
}

// The part of the name from `at` to the next separator, and `at` moved past
// that separator.
std::u16string_view NextPart(std::u16string_view name, std::size_t& at) {
    std::size_t end = at;
    while (end < name.size() && !IsSeparator(name[end]))
        ++end;
    const std::u16string_view part = name.substr(at, end - at);
    at = end < name.size() ? end + 1 : end;
    return part;
}

// Windows' own list of names it keeps for devices, in every folder. The
// superscript digits are on it too; so are the two console names.
bool IsReservedName(std::u16string_view part) {
    // The system drops trailing dots and spaces from the last part, and
    // reads a device name before any extension or stream.
    while (!part.empty() && (part.back() == u'.' || part.back() == u' '))
        part.remove_suffix(1);
    part = part.substr(0, part.find_first_of(u".:"));
    while (!part.empty() && part.back() == u' ')
        part.remove_suffix(1);
    for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"})
        if (SameName(part, device))
            return true;
    if (part.size() != 4 ||
        !(SameName(part.substr(0, 3), u"COM") || SameName(part.substr(0, 3), u"LPT")))
        return false;
    const char16_t number = part[3];
    return (number >= u'0' && number <= u'9') || number == u'\u00B9' || number == u'\u00B2' ||
           number == u'\u00B3';
}

// \\server\share\…: a share named pipe or mailslot is the server's pipes
// or mailslots, not a folder of files.
bool IsPipeShare(std::u16string_view afterTwoSeparators) {
    std::size_t at = 0;
    NextPart(afterTwoSeparators, at); // the server
    const std::u16string_view share = NextPart(afterTwoSeparators, at);
    return SameName(share, u"PIPE") || SameName(share, u"MAILSLOT");
}

// After \\?\, which hands the rest to the system as it stands: only a
// drive's file (C:\…) and a share's file (UNC\server\share\…) are files;
// anything else is a device, a volume or a drive, or the system's own
// namespace of devices (GLOBALROOT).
bool IsFileOfTheFileNamespace(std::u16string_view rest) {
    const bool drive = rest.size() > 3 && ((Upper(rest[0]) >= u'A' && Upper(rest[0]) <= u'Z') &&
                                           rest[1] == u':' && IsSeparator(rest[2]));
    if (drive)
        return true;
    std::size_t at = 0;
    if (!SameName(NextPart(rest, at), u"UNC") || at == rest.size())
        return false;
    return !IsPipeShare(rest.substr(at));
}

} // namespace

bool NamesAWindowsDevice(std::u16string_view name) {
    if (name.size() >= 3 && IsSeparator(name[0]) && IsSeparator(name[1]) &&
        (name[2] == u'.' || name[2] == u'?') && (name.size() == 3 || IsSeparator(name[3]))) {
        // \\.\ reaches devices by their names (\\.\C: is the raw volume,
        // \\.\PhysicalDrive0 the whole disk, \\.\pipe\… a pipe).
        if (name[2] == u'.' || !IsFileOfTheFileNamespace(name.substr(name.size() == 3 ? 3 : 4)))
            return true;
    } else if (name.size() >= 4 && name.substr(0, 4) == u"\\??\\") {
        return true; // the system's own name for its devices, passed on as it is
    } else if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        if (IsPipeShare(name.substr(2)))
            return true;
    }
    // The last part decides, in whatever folder: C:\films\NUL.dat is NUL.
    std::size_t start = name.find_last_of(u"\\/");
    start = start == std::u16string_view::npos ? 0 : start + 1;
    if (start == 0 && name.size() >= 2 && name[1] == u':')
        start = 2; // C:NUL
    return IsReservedName(name.substr(start));
}

} // namespace os
