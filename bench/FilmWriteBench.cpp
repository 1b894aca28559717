// What forcing the record onto the disk costs "Записать в файл": the command
// as the program runs it, beside the same system calls without the sync.
// Both write one record into a file just emptied, as after "Создать файл",
// in the system's temporary folder, so the figures are that disk's. The
// time that counts is the time the user waits, so it is real time, not the
// processor's.

#include "filecommands/FileCommands.h"
#include "filmfile/TFilmRecord.h"
#include "filecommands/TFilmSession.h"
#include "os/Files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TBenchFolderFile {
public:
    TBenchFolderFile()
        : path_(fs::temp_directory_path() /
                ("videoteka-write-bench-" + std::to_string(::getpid()) + ".dat")) {}
    ~TBenchFolderFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    TBenchFolderFile(const TBenchFolderFile&) = delete;
    TBenchFolderFile& operator=(const TBenchFolderFile&) = delete;

    std::u16string Name() const { return path_.u16string(); }

private:
    fs::path path_;
};

void WriteCommand(benchmark::State& state) {
    const TBenchFolderFile file;
    TFilmSession session;
    for (auto _ : state) {
        state.PauseTiming();
        CreateFilmFile(session, file.Name());
        state.ResumeTiming();
        WriteFilmBufferAndClose(session);
    }
}
BENCHMARK(WriteCommand)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The command's own calls, the file's status, the write and the close, with
// nothing forced: what the command cost before it waited for the disk.
void WriteCommandWithoutTheSync(benchmark::State& state) {
    const TBenchFolderFile file;
    const TFilmRecord record{};
    for (auto _ : state) {
        state.PauseTiming();
        os::TFile made;
        if (os::CreateEmptyFile(file.Name(), made) != ioOk) {
            state.SkipWithError("cannot make the file");
            break;
        }
        state.ResumeTiming();
        const TIoAnswer<os::TFileStatus> status = os::FileStatus(made.Handle());
        const bool written =
            status.code == ioOk &&
            os::WriteAt(made.Handle(), status.value.size, record.Bytes(), FilmRecordSize) ==
                TIoAnswer<std::size_t>{ioOk, FilmRecordSize};
        if (made.Close() != ioOk || !written) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}
BENCHMARK(WriteCommandWithoutTheSync)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
