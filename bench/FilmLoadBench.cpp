// Loading film files of a million and of ten million films, each figure
// measured in the same run as the floors it is held to, and the ratios
// printed at the end:
//
//   S1  "Открыть файл" of 10^6 films in the real window, offscreen, until
//       the event loop is idle: the CPU time of the process (its own code
//       and the kernel's work for it), against one read() of the whole file
//       into fresh memory. Target: at most 1.3 times. Beside it, the compact
//       floor of before: one read of the file, then every text into one
//       UTF-16 arena with a span per field.
//   S2  the same at 10^7 films. Target: at most 1.3 times one read().
//   S3  the peak memory of a whole process that loads 10^7 films into the
//       window. Target: at most 800 MB; beside it, a process that runs the
//       compact floor.
//   S4  start-up of the program, as whole processes, until its window is
//       shown and the event loop idle, against a Qt window of the same 19
//       controls that Qt makes with nothing of the program's own. Target: at
//       most 1.05 times. Beside it, a blank window and one of a single label.
//   S5  "Удалить запись" on the first of 10^7 rows, then scrolling to the
//       end. Target: at most 50 ms each.
//
// --films=N,M,... gives the sizes (10^6 and 10^7 by default); S3 and S5 use
// the largest. The film files go to the system's temporary folder and are
// removed at the end. Runs only by hand: CI builds it and never runs it.

#include "BenchFilms.h"
#include "app/DesignFonts.h"
#include "app/Unit1.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"
#include "filecommands/TFilmSession.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::map<std::size_t, std::unique_ptr<TBenchFilmFile>> Files;

const TBenchFilmFile& FileOf(std::size_t films) {
    return *Files.at(films);
}

// ---- The floor: one read() ----

// The whole file read into memory just allocated, which the read is the
// first to touch, as the window's load does; nothing else.
std::unique_ptr<std::uint8_t[]> ReadWholeFile(const fs::path& path, std::size_t& got) {
    got = 0;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    ::fstat(fd, &status);
    const auto size = static_cast<std::size_t>(status.st_size);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.get() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

// ---- The compact floor ----

struct TCompactFilms {
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<char16_t> arena;
    std::vector<Span> spans; // five per film
};

// One read of the whole file, then every text into one arena, with room
// for the longest texts made up front so that the arena is never copied.
std::unique_ptr<TCompactFilms> LoadCompactFloor(const fs::path& path) {
    const TAnsiCodePage& codePage = TAnsiCodePage::System();
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file)
        return nullptr;
    const auto bytes = static_cast<std::size_t>(fs::file_size(path));
    std::vector<std::uint8_t> contents(bytes);
    const std::size_t got = std::fread(contents.data(), 1, bytes, file);
    std::fclose(file);
    const std::size_t films = got / FilmRecordSize;

    auto result = std::make_unique<TCompactFilms>();
    result->arena.reserve(films * (20 + 20 + 17 + 11 + 11));
    result->spans.reserve(films * 5);
    TFilmRecord record;
    TFilmTextRoom room;
    for (std::size_t at = 0; at < films; ++at) {
        std::memcpy(record.Bytes(), contents.data() + at * FilmRecordSize, FilmRecordSize);
        for (int col = 0; col < 5; ++col) {
            const std::u16string_view text = DecodeFilmText(record, col, codePage, room);
            result->spans.push_back({static_cast<std::uint32_t>(result->arena.size()),
                                     static_cast<std::uint32_t>(text.size())});
            result->arena.insert(result->arena.end(), text.begin(), text.end());
        }
    }
    return result;
}

// ---- The window ----

// Until nothing is queued any more: what the user would see is on screen.
void RunUntilIdle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    do
        QCoreApplication::sendPostedEvents();
    while (dispatcher->processEvents(QEventLoop::AllEvents));
}

// A window on a film session of its own, as the program's is at start-up.
struct TBenchWindow {
    TFilmSession state;
    TForm1 form{state};
};

std::unique_ptr<TBenchWindow> ShownWindow() {
    auto window = std::make_unique<TBenchWindow>();
    window->form.show();
    RunUntilIdle();
    return window;
}

// "Открыть файл" pressed, until the window is idle again.
void PressOpen(TForm1& form, const fs::path& path) {
    form.Edit6->setText(QString::fromStdU16String(path.u16string()));
    RunUntilIdle();
    QTest::mouseClick(form.Button7, Qt::LeftButton);
    RunUntilIdle();
}

// ---- S1, S2 ----

// Every timed iteration of the load benchmarks, by benchmark and size: the
// ratios are given for the means and for the best runs, since on a shared
// machine the best run is the one least disturbed by everything else. The
// process's own time in user code and in the kernel is kept too: on this
// machine the kernel's share, most of it clearing fresh pages, is what
// varies from run to run.
struct TSample {
    double real = 0;
    double user = 0;
    double kernel = 0;
};
std::map<std::string, std::vector<TSample>> Samples;

class TStopwatch {
public:
    TStopwatch() : start_(std::chrono::steady_clock::now()) { ::getrusage(RUSAGE_SELF, &usage_); }

    TSample Elapsed() const {
        struct rusage now {};
        ::getrusage(RUSAGE_SELF, &now);
        const auto seconds = [](const timeval& from, const timeval& to) {
            return static_cast<double>(to.tv_sec - from.tv_sec) +
                   static_cast<double>(to.tv_usec - from.tv_usec) / 1e6;
        };
        return TSample{
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(),
            seconds(usage_.ru_utime, now.ru_utime), seconds(usage_.ru_stime, now.ru_stime)};
    }

private:
    std::chrono::steady_clock::time_point start_;
    struct rusage usage_ {};
};

void Record(benchmark::State& state, const char* name, const TSample& sample) {
    state.SetIterationTime(sample.real);
    Samples[std::string(name) + "/" + std::to_string(state.range(0))].push_back(sample);
}

void OpenInWindow(benchmark::State& state) {
    const TBenchFilmFile& films = FileOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto window = ShownWindow();
        const TStopwatch stopwatch;
        PressOpen(window->form, films.Path());
        Record(state, "OpenInWindow", stopwatch.Elapsed());
        if (static_cast<std::size_t>(window->state.RecordsLoaded) != films.Films())
            state.SkipWithError("not every film loaded");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadFloor(benchmark::State& state) {
    const TBenchFilmFile& films = FileOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const TStopwatch stopwatch;
        std::size_t got = 0;
        auto bytes = ReadWholeFile(films.Path(), got);
        Record(state, "ReadFloor", stopwatch.Elapsed());
        benchmark::DoNotOptimize(bytes.get());
        if (got != films.Films() * FilmRecordSize)
            state.SkipWithError("the file was not read whole");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void CompactFloor(benchmark::State& state) {
    const TBenchFilmFile& films = FileOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const TStopwatch stopwatch;
        auto loaded = LoadCompactFloor(films.Path());
        Record(state, "CompactFloor", stopwatch.Elapsed());
        if (!loaded || loaded->spans.size() != 5 * films.Films())
            state.SkipWithError("not every film loaded");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What Qt itself spends on a table of so many rows, which the window cannot
// take off its load: a QTableView told of the rows at once, each with the
// same short text, until it is idle. Its vertical header keeps an item for
// every row, made when the rows come.
class TRowsOnly : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole && index.isValid() ? QVariant(QStringLiteral("фильм"))
                                                           : QVariant();
    }
    void Grow(int rows) {
        beginInsertRows({}, rows_, rows_ + rows - 1);
        rows_ += rows;
        endInsertRows();
    }

private:
    int rows_ = 1;
};

void QtRowsOnly(benchmark::State& state) {
    for (auto _ : state) {
        TRowsOnly model;
        QTableView view;
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.resize(713, 145);
        view.show();
        RunUntilIdle();
        const TStopwatch stopwatch;
        model.Grow(static_cast<int>(state.range(0)));
        RunUntilIdle();
        Record(state, "QtRowsOnly", stopwatch.Elapsed());
    }
}

// ---- S3: whole processes ----

fs::path Self;

// The high-water mark of this process's resident memory, in bytes. Asked
// of the process itself: the peak that wait4 reports for a child also counts
// whatever its parent held when it started it.
double PeakOfThisProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0; // given in kB
    return -1;
}

// Runs this program again with the given arguments; the peak resident
// memory it reports, in bytes, or -1 when it failed.
double PeakOfChild(const std::vector<std::string>& arguments) {
    std::string command = Self.string();
    for (const std::string& a : arguments)
        command += " '" + a + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return -1;
    double peak = -1;
    if (std::fscanf(child, "%lf", &peak) != 1)
        peak = -1;
    return ::pclose(child) == 0 ? peak : -1;
}

void PeakMemory(benchmark::State& state, const char* what) {
    const TBenchFilmFile& films = FileOf(static_cast<std::size_t>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        peak = PeakOfChild(
            {std::string("--child=") + what, films.Path().string(), std::to_string(films.Films())});
        if (peak < 0)
            state.SkipWithError("the child failed");
    }
    state.counters["peak_MiB"] = peak / (1 << 20);
}

void PeakMemoryWindow(benchmark::State& state) {
    PeakMemory(state, "window");
}

void PeakMemoryCompactFloor(benchmark::State& state) {
    PeakMemory(state, "floor");
}

int RunChild(const std::string& what, const fs::path& path, std::size_t films) {
    bool loaded = false;
    if (what == "floor") {
        auto compact = LoadCompactFloor(path);
        loaded = compact && compact->spans.size() == 5 * films;
    } else {
        auto window = ShownWindow();
        PressOpen(window->form, path);
        loaded = static_cast<std::size_t>(window->state.RecordsLoaded) == films;
    }
    std::printf("%.0f\n", PeakOfThisProcess());
    return loaded ? 0 : 1;
}

// ---- S4: whole processes ----

double SecondsToRun(const char* program, const char* argument) {
    std::string name = program;
    std::string given = argument ? argument : "";
    char* argv[] = {name.data(), argument ? given.data() : nullptr, nullptr};
    std::vector<std::string> settings{std::string("LD_PRELOAD=") + VIDEOTEKA_QUIT_WHEN_IDLE};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
            settings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawn(&child, program, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StartUp(benchmark::State& state, const char* program, const char* argument = nullptr) {
    for (auto _ : state) {
        const double seconds = SecondsToRun(program, argument);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void StartUpProgram(benchmark::State& state) {
    StartUp(state, VIDEOTEKA_PROGRAM);
}

void StartUpMinimalWindow(benchmark::State& state) {
    StartUp(state, VIDEOTEKA_MINIMAL_WINDOW);
}

void StartUpNineteenControls(benchmark::State& state) {
    StartUp(state, VIDEOTEKA_MINIMAL_WINDOW, "controls");
}

void StartUpMinimalWindowWithText(benchmark::State& state) {
    StartUp(state, VIDEOTEKA_MINIMAL_WINDOW, "label");
}

// ---- S5 ----

void DeleteFirstRowThenScrollToEnd(benchmark::State& state) {
    const TBenchFilmFile& films = FileOf(static_cast<std::size_t>(state.range(0)));
    auto window = ShownWindow();
    TForm1* form = &window->form;
    PressOpen(*form, films.Path());
    if (static_cast<std::size_t>(window->state.RecordsLoaded) != films.Films()) {
        state.SkipWithError("not every film loaded");
        return;
    }
    QScrollBar* scrollBar = form->StringGrid1->verticalScrollBar();
    double deleteSeconds = 0;
    double scrollSeconds = 0;
    for (auto _ : state) {
        scrollBar->setValue(0);
        RunUntilIdle();
        if (form->Grid().CurrentRow() != 1)
            form->Grid().SetCurrentRow(1);
        form->StringGrid1->Publish();
        RunUntilIdle();

        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        RunUntilIdle();
        const auto deleted = std::chrono::steady_clock::now();
        scrollBar->setValue(scrollBar->maximum());
        RunUntilIdle();
        const auto scrolled = std::chrono::steady_clock::now();

        deleteSeconds += std::chrono::duration<double>(deleted - start).count();
        scrollSeconds += std::chrono::duration<double>(scrolled - deleted).count();
        state.SetIterationTime(std::chrono::duration<double>(scrolled - start).count());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["delete_ms"] = deleteSeconds / n * 1e3;
    state.counters["scroll_ms"] = scrollSeconds / n * 1e3;
}

// ---- The ratios ----

struct TFigure {
    double realSeconds = 0; // per iteration
    double cpuSeconds = 0;
    std::map<std::string, double> counters;
};

// Prints every run as usual and keeps its figures for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            TFigure& figure = figures[run.benchmark_name()];
            const auto n = static_cast<double>(run.iterations);
            figure.realSeconds = run.real_accumulated_time / n;
            figure.cpuSeconds = run.cpu_accumulated_time / n;
            for (const auto& [name, counter] : run.counters)
                figure.counters[name] = counter.value;
        }
    }

    // The run whose name is this one's, before its settings ("/iterations:3").
    const TFigure* Find(const std::string& name) const {
        for (const auto& [runName, figure] : figures)
            if (runName == name || runName.rfind(name + "/", 0) == 0)
                return &figure;
        return nullptr;
    }

    std::map<std::string, TFigure> figures;
};

std::string Name(const char* benchmark, std::size_t films) {
    return std::string(benchmark) + "/" + std::to_string(films);
}

// Of one part of each sample: a member, or a function of the sample.
template <typename TPart> double Mean(const std::vector<TSample>& samples, TPart part) {
    double sum = 0;
    for (const TSample& s : samples)
        sum += std::invoke(part, s);
    return sum / static_cast<double>(samples.size());
}

template <typename TPart> double Best(const std::vector<TSample>& samples, TPart part) {
    double best = std::invoke(part, samples.front());
    for (const TSample& s : samples)
        best = std::min(best, std::invoke(part, s));
    return best;
}

void PrintRatios(const TRatioReporter& reporter, const std::vector<std::size_t>& sizes) {
    std::printf("\nRatios: of the mean runs, and of the best runs in brackets\n");
    const auto find = [](const char* name, std::size_t films) -> const std::vector<TSample>* {
        const auto it = Samples.find(Name(name, films));
        return it == Samples.end() ? nullptr : &it->second;
    };
    const auto cpu = [](const TSample& s) { return s.user + s.kernel; };
    for (std::size_t films : sizes) {
        const auto* window = find("OpenInWindow", films);
        const auto* read = find("ReadFloor", films);
        const auto* floor = find("CompactFloor", films);
        if (!window || !read)
            continue;
        const auto real = &TSample::real;
        const char* row = films < 10'000'000 ? "S1" : "S2";
        std::printf("%s %zu films, CPU: window %.3f s (%.3f) / one read() %.3f s (%.3f) = %.2f "
                    "(%.2f)   target <= 1.3\n",
                    row, films, Mean(*window, cpu), Best(*window, cpu), Mean(*read, cpu),
                    Best(*read, cpu), Mean(*window, cpu) / Mean(*read, cpu),
                    Best(*window, cpu) / Best(*read, cpu));
        std::printf("   real time: window %.3f s (%.3f) / one read() %.3f s (%.3f) = %.2f (%.2f)\n",
                    Mean(*window, real), Best(*window, real), Mean(*read, real),
                    Best(*read, real), Mean(*window, real) / Mean(*read, real),
                    Best(*window, real) / Best(*read, real));
        if (const auto* qt = find("QtRowsOnly", films))
            std::printf("   of it Qt's own, a table view told of as many rows: CPU %.3f s (%.3f); "
                        "the rest / one read() = %.2f (%.2f)\n",
                        Mean(*qt, cpu), Best(*qt, cpu),
                        (Mean(*window, cpu) - Mean(*qt, cpu)) / Mean(*read, cpu),
                        (Best(*window, cpu) - Best(*qt, cpu)) / Best(*read, cpu));
        if (floor)
            std::printf("   against the compact floor, real time: %.3f s (%.3f) = %.2f (%.2f)\n",
                    Mean(*floor, real), Best(*floor, real), Mean(*window, real) / Mean(*floor, real),
                    Best(*window, real) / Best(*floor, real));
    }
    if (sizes.size() > 1) {
        const std::size_t smallFilms = sizes.front();
        const std::size_t largeFilms = sizes.back();
        const auto perFilm = [&](const char* name, double TSample::*part, bool best) {
            const std::vector<TSample>& small = *find(name, smallFilms);
            const std::vector<TSample>& large = *find(name, largeFilms);
            const double smallNs = (best ? Best(small, part) : Mean(small, part)) /
                                   static_cast<double>(smallFilms) * 1e9;
            const double largeNs = (best ? Best(large, part) : Mean(large, part)) /
                                   static_cast<double>(largeFilms) * 1e9;
            return std::array<double, 3>{largeNs, smallNs, largeNs / smallNs};
        };
        for (const char* name : {"OpenInWindow", "ReadFloor"}) {
            if (!find(name, smallFilms) || !find(name, largeFilms))
                continue;
            const char* label =
                name[0] == 'O' ? "   per film, window" : "   per film, one read()";
            const auto mean = perFilm(name, &TSample::real, false);
            const auto best = perFilm(name, &TSample::real, true);
            const auto user = perFilm(name, &TSample::user, false);
            const auto kernel = perFilm(name, &TSample::kernel, false);
            std::printf("%s: %.0f ns (%.0f) at %zu / %.0f ns (%.0f) at %zu = %.2f (%.2f)%s\n"
                        "      of which user code %.0f / %.0f ns = %.2f, kernel %.0f / %.0f ns\n",
                        label, mean[0], best[0], largeFilms, mean[1], best[1], smallFilms, mean[2],
                        best[2], "", user[0], user[1],
                        user[2], kernel[0], kernel[1]);
        }
    }
    const std::size_t largest = sizes.back();
    const TFigure* peakWindow = reporter.Find(Name("PeakMemoryWindow", largest));
    const TFigure* peakFloor = reporter.Find(Name("PeakMemoryCompactFloor", largest));
    if (peakWindow && peakFloor) {
        const double window = peakWindow->counters.at("peak_MiB");
        const double floor = peakFloor->counters.at("peak_MiB");
        std::printf("S3 peak memory, %zu films: window %.0f MB (%.0f MiB)   target <= 800 MB\n"
                    "   the compact floor's %.0f MB (%.0f MiB)\n",
                    largest, window * 1.048576, window, floor * 1.048576, floor);
    }
    const TFigure* program = reporter.Find("StartUpProgram");
    const TFigure* minimal = reporter.Find("StartUpMinimalWindow");
    const TFigure* withText = reporter.Find("StartUpMinimalWindowWithText");
    const TFigure* controls = reporter.Find("StartUpNineteenControls");
    if (program && controls)
        std::printf("S4 start-up: program %.1f ms / a Qt window of the same 19 controls %.1f ms = "
                    "%.2f   target <= 1.05\n",
                    program->realSeconds * 1e3, controls->realSeconds * 1e3,
                    program->realSeconds / controls->realSeconds);
    if (program && minimal && withText)
        std::printf("   for reference, a blank window %.1f ms, one of a single label %.1f ms\n",
                    minimal->realSeconds * 1e3, withText->realSeconds * 1e3);
    const TFigure* s5 = reporter.Find(Name("DeleteFirstRowThenScrollToEnd", largest));
    if (s5)
        std::printf("S5 %zu rows: delete the first %.1f ms, then scroll to the end %.1f ms   "
                    "target <= 50 ms each\n",
                    largest, s5->counters.at("delete_ms"), s5->counters.at("scroll_ms"));
}

// This machine is a virtual one: the first touch of memory the guest has
// never used before costs ten times what later touches do, whoever makes
// it. So that neither the window nor the floor pays for being the first to
// reach fresh memory, the run first touches as much as the largest load
// needs and gives it back, and the loads then get memory the machine
// already backs, as they would on a desktop that has been running a while.
void WarmUpMemory(std::size_t films) {
    const std::size_t bytes = films * 256;
    std::vector<std::uint8_t> memory(bytes);
    for (std::size_t at = 0; at < bytes; at += 4096)
        memory[at] = 1;
    benchmark::DoNotOptimize(memory.data());
}

std::vector<std::size_t> ParseSizes(int& argc, char** argv) {
    std::vector<std::size_t> sizes{1'000'000, 10'000'000};
    const std::string flag = "--films=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(flag, 0) != 0)
            continue;
        sizes.clear();
        std::size_t at = flag.size();
        while (at < arg.size()) {
            const std::size_t comma = std::min(arg.find(',', at), arg.size());
            sizes.push_back(std::stoull(arg.substr(at, comma - at)));
            at = comma + 1;
        }
        std::sort(sizes.begin(), sizes.end());
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        --i;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Self = fs::canonical("/proc/self/exe");
    TAnsiCodePage::System(); // asked once, as the program asks it at start-up
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    ProvideDesignFontFamily();
    QApplication::setQuitOnLastWindowClosed(false);

    if (argc == 4 && std::strncmp(argv[1], "--child=", 8) == 0)
        return RunChild(argv[1] + 8, argv[2], std::stoull(argv[3]));

    const std::vector<std::size_t> sizes = ParseSizes(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (std::size_t films : sizes) {
        Files[films] = std::make_unique<TBenchFilmFile>(films); // made before any timing
        const auto n = static_cast<std::int64_t>(films);
        // Side by side, window and floor in turn, so that both see the same
        // load from the rest of the machine.
        const std::int64_t iterations = films >= 10'000'000 ? 3 : 10;
        benchmark::RegisterBenchmark("OpenInWindow", OpenInWindow)
            ->Arg(n)
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark("ReadFloor", ReadFloor)
            ->Arg(n)
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark("QtRowsOnly", QtRowsOnly)
            ->Arg(n)
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark("CompactFloor", CompactFloor)
            ->Arg(n)
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    WarmUpMemory(sizes.back());
    const auto largest = static_cast<std::int64_t>(sizes.back());
    benchmark::RegisterBenchmark("PeakMemoryWindow", PeakMemoryWindow)
        ->Arg(largest)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PeakMemoryCompactFloor", PeakMemoryCompactFloor)
        ->Arg(largest)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StartUpProgram", StartUpProgram)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("StartUpMinimalWindow", StartUpMinimalWindow)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("StartUpNineteenControls", StartUpNineteenControls)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("StartUpMinimalWindowWithText", StartUpMinimalWindowWithText)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("DeleteFirstRowThenScrollToEnd", DeleteFirstRowThenScrollToEnd)
        ->Arg(largest)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();

    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter, sizes);
    benchmark::Shutdown();
    Files.clear();
    return 0;
}
