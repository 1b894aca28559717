// Which names Windows reads as a device, a pipe, a volume or a drive rather
// than a file on a disk: the program refuses them before the system hears
// of them. The rule is the same on every platform, so it is held to its
// cases here too; under wine the commands are held to it as well.

#include "os/Files.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TNameCase {
    const char16_t* name;
    bool device;
};

const TNameCase kNames[] = {
    // The reserved names, in any case, folder and extension, with the
    // dots and spaces the system drops from the end, and a stream.
    {u"NUL", true},
    {u"con", true},
    {u"Prn", true},
    {u"AUX", true},
    {u"COM1", true},
    {u"com9", true},
    {u"COM0", true},
    {u"LPT1", true},
    {u"lpt9", true},
    {u"COM\u00B9", true},
    {u"LPT\u00B3", true},
    {u"CONIN$", true},
    {u"conout$", true},
    {u"nul.txt", true},
    {u"NUL.tar.gz", true},
    {u"C:\\films\\CON.dat", true},
    {u"films/aux.dat", true},
    {u"C:NUL", true},
    {u"NUL.", true},
    {u"NUL  ", true},
    {u"nul . .", true},
    {u"nul .dat", true},
    {u"COM1:", true},
    {u"D:\\x\\lpt3.dat. ", true},
    // The device namespace: raw volumes and drives, pipes, and files
    // reached through it; the system's own namespace.
    {u"\\\\.\\C:", true},
    {u"\\\\.\\PhysicalDrive0", true},
    {u"\\\\.\\pipe\\films", true},
    {u"//./pipe/films", true},
    {u"\\\\.\\C:\\films.dat", true},
    {u"\\\\.", true},
    {u"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition1", true},
    {u"\\\\?\\C:", true},
    {u"\\\\?\\C:\\", true},
    {u"\\\\?\\PhysicalDrive0", true},
    {u"\\\\?\\pipe\\films", true},
    {u"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}", true},
    {u"\\\\?", true},
    {u"\\??\\C:\\films.dat", true},
    // A server's pipes and mailslots.
    {u"\\\\server\\pipe\\films", true},
    {u"\\\\server\\PIPE\\films", true},
    {u"//server/mailslot/films", true},
    {u"\\\\?\\UNC\\server\\pipe\\films", true},
    // Files.
    {u"", false},
    {u"films.dat", false},
    {u"C:\\films\\films.dat", false},
    {u"/tmp/films.dat", false},
    {u"console.dat", false},
    {u"NULL", false},
    {u"COM10", false},
    {u"LPT", false},
    {u"nul_films.dat", false},
    {u"C:\\CON\\films.dat", false},
    {u"\\\\?\\C:\\films\\films.dat", false},
    {u"\\\\?\\UNC\\server\\share\\films.dat", false},
    {u"\\\\server\\share\\films.dat", false},
    {u"\\\\server\\pipes\\films.dat", false}};

TEST(DeviceNames, AreToldFromTheNameAlone) {
    for (const TNameCase& c : kNames)
        EXPECT_EQ(os::NamesAWindowsDevice(c.name), c.device) << ToUtf8(c.name);
}

} // namespace
