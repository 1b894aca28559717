// videoteka-films' export and import of a million and of ten million films,
// each timed as a whole process beside the floor (films_floor: read the
// input, write an output of the same size, in one pass) in the same run,
// with the peak memory of each process:
//
//   E  export FILMS -o OUT.csv, forced onto the disk as the tool does, against
//      the floor writing the CSV's size and forcing it. Target: at most 2x.
//   Es the same export to the standard output (a file, nothing forced),
//      against the floor without forcing: the tool's own work, with no disk
//      flush to hide it.
//   I  import IN.csv -o FILMS against the floor writing the film file's size
//      and forcing it. Target: at most 2x.
//   M  the peak resident memory of every run. Target: flat in the number of
//      films, below 50 MB at 10^7.
//
// Beside each tool's time, the part of it the tool spent in its own code
// (user time), which the system's work for the files does not blur.
//
// Every run, the tool's and the floor's alike, starts from the same state:
// its input just read, so in the page cache whichever of the two reads it
// first; nothing where it writes (replacing a large file costs time of its
// own); and nothing that an earlier run left still to be written to the
// disk (which the next run would otherwise pay for).
//
// --films=N,M,... gives the sizes (10^6 and 10^7 by default), --runs=R the
// runs of each (3); --compare=PATH runs another build of the tool too, in
// turn with this one in every run, its rows marked "old", so that two builds
// are measured side by side on a machine whose speed varies. The files go
// to the system's temporary folder (about 2.5 GB at 10^7) and are removed
// at the end. Runs only by hand: CI builds it and never runs it.

#include "BenchFilms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TMeasured {
    double seconds = -1;
    double peakMiB = -1;
    double userSeconds = -1; // the process's own work, without the system's
};

// Runs a program as a process of its own, its standard output into `out`
// when given; its real time and its peak resident memory. This process
// holds only a few blocks, so the peak the kernel carries over from it into
// the child is small.
TMeasured Run(const std::vector<std::string>& arguments, const fs::path& out = {}) {
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    TMeasured measured;
    if (::posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            measured.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            measured.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // given in KiB
            measured.userSeconds = static_cast<double>(usage.ru_utime.tv_sec) +
                                   static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    return measured;
}

// Before a run: its input read, no file at its output, and the page cache
// written out.
void Clear(const fs::path& in, const fs::path& out) {
    std::ifstream input(in, std::ios::binary);
    // Small, as this process's memory is carried over into the next run's
    // peak.
    std::vector<char> block(64 * 1024);
    while (input.read(block.data(), static_cast<std::streamsize>(block.size())))
        ;
    fs::remove(out);
    ::sync();
}

struct TRow {
    std::string name;
    std::size_t films;
    std::vector<TMeasured> tool;
    std::vector<TMeasured> floor;
};

double Mean(const std::vector<TMeasured>& runs) {
    double sum = 0;
    for (const TMeasured& run : runs)
        sum += run.seconds;
    return sum / static_cast<double>(runs.size());
}

double MeanUser(const std::vector<TMeasured>& runs) {
    double sum = 0;
    for (const TMeasured& run : runs)
        sum += run.userSeconds;
    return sum / static_cast<double>(runs.size());
}

double Best(const std::vector<TMeasured>& runs) {
    double best = runs.front().seconds;
    for (const TMeasured& run : runs)
        best = std::min(best, run.seconds);
    return best;
}

double Peak(const std::vector<TMeasured>& runs) {
    double peak = 0;
    for (const TMeasured& run : runs)
        peak = std::max(peak, run.peakMiB);
    return peak;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

std::vector<std::size_t> Sizes(const char* text) {
    std::vector<std::size_t> sizes;
    for (const char* at = text; *at;) {
        char* end = nullptr;
        sizes.push_back(std::strtoull(at, &end, 10));
        at = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes = {1000000, 10000000};
    int runs = 3;
    std::vector<std::pair<std::string, std::string>> tools = {{"", VIDEOTEKA_FILMS_TOOL}};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--films=", 8) == 0)
            sizes = Sizes(argv[i] + 8);
        else if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--compare=", 10) == 0)
            tools.insert(tools.begin(),
                         {" old", argv[i] + 10}); // this build last: its files are checked
    }
    const std::string floor = VIDEOTEKA_FILMS_FLOOR;
    std::vector<TRow> rows;
    for (const std::size_t films : sizes) {
        std::fprintf(stderr, "making a film file of %zu films\n", films);
        const TBenchFilmFile file(films);
        const fs::path base = file.Path().string() + "-films";
        const fs::path csv = base.string() + ".csv";
        const fs::path csvOut = base.string() + "-stdout.csv";
        const fs::path back = base.string() + "-back.dat";
        const fs::path floorOut = base.string() + "-floor";
        std::vector<TRow> made;
        for (const auto& [label, tool] : tools) {
            made.push_back({"E" + label, films, {}, {}});
            made.push_back({"Es" + label, films, {}, {}});
            made.push_back({"I" + label, films, {}, {}});
        }
        for (int run = 0; run < runs; ++run) {
            std::fprintf(stderr, "  run %d of %d\n", run + 1, runs);
            for (std::size_t t = 0; t < tools.size(); ++t) {
                const std::string& tool = tools[t].second;
                TRow& exportRow = made[3 * t];
                TRow& streamRow = made[3 * t + 1];
                TRow& importRow = made[3 * t + 2];
                Clear(file.Path(), csv);
                exportRow.tool.push_back(
                    Run({tool, "export", file.Path().string(), "-o", csv.string()}));
                const std::string csvBytes = std::to_string(fs::file_size(csv));
                Clear(file.Path(), floorOut);
                exportRow.floor.push_back(
                    Run({floor, file.Path().string(), floorOut.string(), csvBytes, "--sync"}));
                Clear(file.Path(), csvOut);
                streamRow.tool.push_back(Run({tool, "export", file.Path().string()}, csvOut));
                Clear(file.Path(), floorOut);
                streamRow.floor.push_back(
                    Run({floor, file.Path().string(), floorOut.string(), csvBytes}));
                Clear(csv, back);
                importRow.tool.push_back(Run({tool, "import", csv.string(), "-o", back.string()}));
                Clear(csv, floorOut);
                importRow.floor.push_back(
                    Run({floor, csv.string(), floorOut.string(),
                         std::to_string(fs::file_size(file.Path())), "--sync"}));
                for (const TRow* row : {&exportRow, &streamRow, &importRow})
                    std::fprintf(stderr, "    %-6s tool %.3fs (user %.3fs), floor %.3fs\n",
                                 row->name.c_str(), row->tool.back().seconds,
                                 row->tool.back().userSeconds, row->floor.back().seconds);
            }
        }
        if (!SameBytes(file.Path(), back) || !SameBytes(csv, csvOut))
            std::fprintf(stderr, "the round trip did not give the same bytes\n");
        for (const fs::path& path : {csv, csvOut, back, floorOut})
            fs::remove(path);
        rows.insert(rows.end(), made.begin(), made.end());
    }
    std::printf("%-6s %10s %10s %10s %10s %10s %12s %12s %12s %10s %10s\n", "row", "films",
                "tool mean", "floor mean", "ratio", "ratio best", "tool ns/film", "user ns/film",
                "floor ns/film", "tool MiB", "floor MiB");
    for (const TRow& row : rows) {
        for (const auto* runsOf : {&row.tool, &row.floor})
            for (const TMeasured& measured : *runsOf)
                if (measured.seconds < 0) {
                    std::printf("%-6s %10zu a run failed\n", row.name.c_str(), row.films);
                    return 1;
                }
        const double n = static_cast<double>(row.films);
        std::printf("%-6s %10zu %9.3fs %9.3fs %10.2f %10.2f %12.1f %12.1f %12.1f %10.1f %10.1f\n",
                    row.name.c_str(), row.films, Mean(row.tool), Mean(row.floor),
                    Mean(row.tool) / Mean(row.floor), Best(row.tool) / Best(row.floor),
                    Mean(row.tool) / n * 1e9, MeanUser(row.tool) / n * 1e9,
                    Mean(row.floor) / n * 1e9, Peak(row.tool), Peak(row.floor));
    }
    return 0;
}
