// videoteka-films' export and import of a million and of ten million films,
// each timed as a whole process beside the floor (films_floor: read the
// input, write an output of the same size, in one pass) in the same run,
// with the peak memory of each process:
//
//   E  export FILMS -o OUT.csv, forced onto the disk as the tool does, against
//      the floor writing the CSV's size and forcing it.
//   Es the same export to the standard output (a file, nothing forced),
//      against the floor without forcing: the tool's own work, with no disk
//      flush to hide it.
//   I  import IN.csv -o FILMS against the floor writing the film file's size
//      and forcing it.
//   Ic the same films' import from a CSV in the code page (1251), and
//   Iu from UTF-16 text, each against the floor of its own input, and against
//      the UTF-8 import (I) of the same run. Target: at most 1.2x I.
//   M  the peak resident memory of every run. Target: flat in the number of
//      films, below 50 MB at 10^7.
//
// Target for E, Es and I: at most 1.5x the floor. Every row runs again
// pinned to two processors (taskset -c 0,1), the tool and the floor alike,
// marked "2c": a two-core machine.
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
TMeasured Run(const std::vector<std::string>& arguments, const fs::path& out = {},
              bool pinned = false) {
    std::vector<std::string> words = arguments;
    if (pinned)
        words.insert(words.begin(), {"/usr/bin/taskset", "-c", "0,1"});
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

// The UTF-8 CSV of the made-up films (ASCII and Cyrillic А to я only) as
// the code page 1251 writes it, or as UTF-16LE text with its byte-order mark.
void Converted(const fs::path& utf8, const fs::path& out, bool utf16) {
    std::ifstream in(utf8, std::ios::binary);
    std::ofstream to(out, std::ios::binary | std::ios::trunc);
    std::vector<char> block(1 << 20);
    std::string made;
    if (utf16)
        made = "\xFF\xFE";
    std::size_t carry = 0;
    while (in.read(block.data() + carry, static_cast<std::streamsize>(block.size() - carry)) ||
           in.gcount() > 0) {
        const std::size_t size = carry + static_cast<std::size_t>(in.gcount());
        std::size_t i = 0;
        for (; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(block[i]);
            unsigned code = byte;
            if (byte >= 0x80) {
                if (i + 1 >= size)
                    break; // the rest of the character comes with the next block
                code = (byte & 0x1Fu) << 6 | (static_cast<unsigned char>(block[++i]) & 0x3Fu);
            }
            if (utf16) {
                made += static_cast<char>(code & 0xFF);
                made += static_cast<char>(code >> 8);
            } else {
                made += static_cast<char>(code < 0x80 ? code : code - 0x410 + 0xC0);
            }
        }
        carry = size - i;
        std::memmove(block.data(), block.data() + i, carry);
        to.write(made.data(), static_cast<std::streamsize>(made.size()));
        made.clear();
    }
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
        const fs::path csvCodePage = base.string() + "-1251.csv";
        const fs::path csvUtf16 = base.string() + "-utf16.csv";
        constexpr std::size_t kRows = 5; // E, Es, I, Ic, Iu
        std::vector<TRow> made;
        std::vector<std::pair<std::string, bool>> kinds; // label, pinned
        for (const bool pinned : {false, true})
            for (const auto& [label, tool] : tools) {
                const std::string mark = label + (pinned ? " 2c" : "");
                for (const char* name : {"E", "Es", "I", "Ic", "Iu"})
                    made.push_back({name + mark, films, {}, {}});
                kinds.push_back({tool, pinned});
            }
        bool converted = false;
        for (int run = 0; run < runs; ++run) {
            std::fprintf(stderr, "  run %d of %d\n", run + 1, runs);
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                const std::string& tool = kinds[k].first;
                const bool pinned = kinds[k].second;
                TRow* const row = &made[kRows * k];
                Clear(file.Path(), csv);
                row[0].tool.push_back(
                    Run({tool, "export", file.Path().string(), "-o", csv.string()}, {}, pinned));
                const std::string csvBytes = std::to_string(fs::file_size(csv));
                if (!converted) {
                    Converted(csv, csvCodePage, false);
                    Converted(csv, csvUtf16, true);
                    converted = true;
                }
                Clear(file.Path(), floorOut);
                row[0].floor.push_back(
                    Run({floor, file.Path().string(), floorOut.string(), csvBytes, "--sync"}, {},
                        pinned));
                Clear(file.Path(), csvOut);
                row[1].tool.push_back(Run({tool, "export", file.Path().string()}, csvOut, pinned));
                Clear(file.Path(), floorOut);
                row[1].floor.push_back(
                    Run({floor, file.Path().string(), floorOut.string(), csvBytes}, {}, pinned));
                const std::string filmBytes = std::to_string(fs::file_size(file.Path()));
                const fs::path* inputs[] = {&csv, &csvCodePage, &csvUtf16};
                for (std::size_t i = 0; i < 3; ++i) {
                    const fs::path& in = *inputs[i];
                    Clear(in, back);
                    std::vector<std::string> words = {tool, "import", in.string(), "-o",
                                                      back.string()};
                    if (i == 1)
                        words.insert(words.end(),
                                     {"--encoding", "code-page", "--code-page", "1251"});
                    row[2 + i].tool.push_back(Run(words, {}, pinned));
                    if (!SameBytes(file.Path(), back))
                        std::fprintf(stderr, "import from %s did not give the film file's bytes\n",
                                     in.string().c_str());
                    Clear(in, floorOut);
                    row[2 + i].floor.push_back(Run(
                        {floor, in.string(), floorOut.string(), filmBytes, "--sync"}, {}, pinned));
                }
                for (std::size_t i = 0; i < kRows; ++i)
                    std::fprintf(stderr, "    %-10s tool %.3fs (user %.3fs), floor %.3fs\n",
                                 row[i].name.c_str(), row[i].tool.back().seconds,
                                 row[i].tool.back().userSeconds, row[i].floor.back().seconds);
            }
        }
        if (!SameBytes(file.Path(), back) || !SameBytes(csv, csvOut))
            std::fprintf(stderr, "the round trip did not give the same bytes\n");
        for (const fs::path& path : {csv, csvOut, back, floorOut, csvCodePage, csvUtf16})
            fs::remove(path);
        rows.insert(rows.end(), made.begin(), made.end());
    }
    std::printf("%-10s %10s %10s %10s %10s %10s %12s %12s %12s %10s %10s %8s\n", "row", "films",
                "tool mean", "floor mean", "ratio", "ratio best", "tool ns/film", "user ns/film",
                "floor ns/film", "tool MiB", "floor MiB", "of I");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TRow& row = rows[r];
        for (const auto* runsOf : {&row.tool, &row.floor})
            for (const TMeasured& measured : *runsOf)
                if (measured.seconds < 0) {
                    std::printf("%-10s %10zu a run failed\n", row.name.c_str(), row.films);
                    return 1;
                }
        const double n = static_cast<double>(row.films);
        // Ic and Iu also beside the UTF-8 import of the same run and tool.
        const bool otherText = row.name.rfind("Ic", 0) == 0 || row.name.rfind("Iu", 0) == 0;
        const std::size_t utf8Row = row.name.rfind("Ic", 0) == 0 ? r - 1 : r - 2;
        char ofUtf8[16] = "";
        if (otherText)
            std::snprintf(ofUtf8, sizeof ofUtf8, "%.2f", Mean(row.tool) / Mean(rows[utf8Row].tool));
        std::printf(
            "%-10s %10zu %9.3fs %9.3fs %10.2f %10.2f %12.1f %12.1f %12.1f %10.1f %10.1f %8s\n",
            row.name.c_str(), row.films, Mean(row.tool), Mean(row.floor),
            Mean(row.tool) / Mean(row.floor), Best(row.tool) / Best(row.floor),
            Mean(row.tool) / n * 1e9, MeanUser(row.tool) / n * 1e9, Mean(row.floor) / n * 1e9,
            Peak(row.tool), Peak(row.floor), ofUtf8);
    }
    return 0;
}
