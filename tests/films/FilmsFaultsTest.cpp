// The tool with every system call it makes failing in turn: whatever fails,
// a film file or CSV is there whole or not at all (a new one), or exactly as
// it was (one appended to or repaired), success is never claimed for a
// failure, and no temporary file is left behind.

#include "tests/films/FilmsToolTesting.h"

#include "os/Faults.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using os::TSysCall;
using os::TSysFault;

struct TFault {
    TSysCall call;
    TSysFault fault;
};

const std::string kCsv = "Название фильма,Жанр,Страна,Год выпуска,Продолжительность(мин.)\r\n"
                         "Alpha,Drama,France,1999,95\r\n"
                         "Beta,Comedy,Italy,1966,88\r\n";

TBytes Text(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

// What a command is to leave: the files of its folder as they must be after
// it succeeded, and after it failed.
struct TCommandCase {
    const char* name;
    std::function<void(const TTempFolder&)> prepare;
    std::function<std::vector<std::u16string>(const TTempFolder&)> arguments;
    // Checks the folder after the run, told whether the run succeeded.
    std::function<void(const TTempFolder&, bool done)> check;
};

void PrintTo(const TCommandCase& c, std::ostream* out) {
    *out << c.name;
}

// The films of kCsv, as the window would have written them.
TBytes Imported() {
    static const TBytes bytes = [] {
        TTempFolder folder;
        WriteBytes(folder.Path() / "in.csv", Text(kCsv));
        RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
        return ReadBytes(folder.Path() / "f.dat");
    }();
    return bytes;
}

const TBytes kOld = BytesOf({kFilmC, kFilmD});

const TCommandCase kCommands[] = {
    {"ImportNew", [](const TTempFolder& f) { WriteBytes(f.Path() / "in.csv", Text(kCsv)); },
     [](const TTempFolder& f) {
         return std::vector<std::u16string>{u"import", f.Name("in.csv"), u"-o", f.Name("f.dat")};
     },
     [](const TTempFolder& f, bool done) {
         // Renamed into place but its folder not forced is a failure too,
         // with the whole file there.
         if (done || fs::exists(f.Path() / "f.dat")) {
             EXPECT_EQ(ReadBytes(f.Path() / "f.dat"), Imported());
             EXPECT_EQ(FilesIn(f.Path()), (std::vector<std::string>{"f.dat", "in.csv"}));
         } else {
             EXPECT_EQ(FilesIn(f.Path()), std::vector<std::string>{"in.csv"});
         }
     }},
    {"ImportOverAFile",
     [](const TTempFolder& f) {
         WriteBytes(f.Path() / "in.csv", Text(kCsv));
         WriteBytes(f.Path() / "f.dat", kOld);
     },
     [](const TTempFolder& f) {
         return std::vector<std::u16string>{u"import", f.Name("in.csv"), u"-o", f.Name("f.dat"),
                                            u"--force"};
     },
     [](const TTempFolder& f, bool done) {
         const TBytes now = ReadBytes(f.Path() / "f.dat");
         if (done) {
             EXPECT_EQ(now, Imported());
         } else {
             EXPECT_TRUE(now == kOld || now == Imported());
         }
         EXPECT_EQ(FilesIn(f.Path()), (std::vector<std::string>{"f.dat", "in.csv"}));
     }},
    {"ImportAppending",
     [](const TTempFolder& f) {
         WriteBytes(f.Path() / "in.csv", Text(kCsv));
         WriteBytes(f.Path() / "f.dat", kOld);
     },
     [](const TTempFolder& f) {
         return std::vector<std::u16string>{u"import", f.Name("in.csv"), u"-o", f.Name("f.dat"),
                                            u"--append"};
     },
     [](const TTempFolder& f, bool done) {
         EXPECT_EQ(ReadBytes(f.Path() / "f.dat"), done ? Joined(kOld, Imported()) : kOld);
         EXPECT_EQ(FilesIn(f.Path()), (std::vector<std::string>{"f.dat", "in.csv"}));
     }},
    {"Export", [](const TTempFolder& f) { WriteBytes(f.Path() / "f.dat", Imported()); },
     [](const TTempFolder& f) {
         return std::vector<std::u16string>{u"export", f.Name("f.dat"), u"-o", f.Name("out.csv")};
     },
     [](const TTempFolder& f, bool done) {
         if (done || fs::exists(f.Path() / "out.csv")) {
             EXPECT_EQ(ReadBytes(f.Path() / "out.csv"), Text(kCsv));
             EXPECT_EQ(FilesIn(f.Path()), (std::vector<std::string>{"f.dat", "out.csv"}));
         } else {
             EXPECT_EQ(FilesIn(f.Path()), std::vector<std::string>{"f.dat"});
         }
     }},
    {"Repair",
     [](const TTempFolder& f) {
         WriteBytes(f.Path() / "f.dat", Joined(Imported(), {1, 2, 3}));
     },
     [](const TTempFolder& f) {
         return std::vector<std::u16string>{u"check", f.Name("f.dat"), u"--repair"};
     },
     [](const TTempFolder& f, bool) {
         // Cut only once what goes is kept beside it; not cut, it has
         // nothing beside it.
         const TBytes now = ReadBytes(f.Path() / "f.dat");
         if (now == Imported()) {
             EXPECT_EQ(ReadBytes(f.Path() / "f.dat.partial"), (TBytes{1, 2, 3}));
             EXPECT_EQ(FilesIn(f.Path()), (std::vector<std::string>{"f.dat", "f.dat.partial"}));
         } else {
             EXPECT_EQ(now, Joined(Imported(), {1, 2, 3}));
             EXPECT_EQ(FilesIn(f.Path()), std::vector<std::string>{"f.dat"});
         }
     }},
};

class ToolUnderFaults : public testing::TestWithParam<TCommandCase> {};

TEST_P(ToolUnderFaults, LeavesEveryFileWholeAndSaysWhenItFailed) {
    // InvalidArgument at a rename: a file system that cannot rename without
    // replacing, where the file is linked into place instead.
    const TFault faults[] = {{TSysCall::Open, TSysFault::TooManyFiles},
                             {TSysCall::Status, TSysFault::DeviceError},
                             {TSysCall::Read, TSysFault::DeviceError},
                             {TSysCall::Read, TSysFault::Short},
                             {TSysCall::Write, TSysFault::DiskFull},
                             {TSysCall::Write, TSysFault::Short},
                             {TSysCall::Sync, TSysFault::DeviceError},
                             {TSysCall::Close, TSysFault::DeviceError},
                             {TSysCall::Rename, TSysFault::AccessDenied},
                             {TSysCall::Truncate, TSysFault::DeviceError},
                             {TSysCall::Remove, TSysFault::AccessDenied},
                             {TSysCall::Lookup, TSysFault::DeviceError},
                             {TSysCall::SyncFolder, TSysFault::DeviceError},
                             {TSysCall::Rename, TSysFault::InvalidArgument}};
    const TCommandCase& command = GetParam();
    for (const TFault& fault : faults) {
        for (TEachCallFailing each(fault.call, fault.fault); each.Next();) {
            SCOPED_TRACE("call " + std::to_string(static_cast<int>(fault.call)) + ", fault " +
                         std::to_string(static_cast<int>(fault.fault)) + ", the " +
                         std::to_string(each.Nth()) + "th");
            TTempFolder folder;
            command.prepare(folder);
            TToolRun run;
            each.Run([&] { run = RunTool(command.arguments(folder)); });
            // Only a short transfer, which is made again, or a failure of
            // the clean-up after a failure, may go by unnoticed.
            if (!each.Fired() || fault.fault == TSysFault::Short) {
                EXPECT_EQ(run.status, 0) << run.err;
            }
            if (run.status != 0) {
                EXPECT_NE(run.err, "");
            }
            command.check(folder, run.status == 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ToolUnderFaults, testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
