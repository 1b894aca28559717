// How long loading a film file of a million films takes: the bare loop that
// reads the file and decodes its records, the "Открыть файл" command into a
// grid with no view, and the same command pressed in the real window.

#include "BenchFilms.h"
#include "filecommands/FileCommands.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"
#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"
#include "filecommands/TFilmSession.h"
#include "table/TStringGrid.h"

#ifdef VIDEOTEKA_BENCH_WINDOW
#include "app/DesignFonts.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#endif

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFilms = 1'000'000;

// A film file of a million films, made once and removed at exit.
const TBenchFilmFile& MillionFilms() {
    static const TBenchFilmFile films(kFilms);
    return films;
}

// The least any load must do: read every byte and decode every record.
void ReadAndDecodeOnly(benchmark::State& state) {
    const fs::path& path = MillionFilms().Path();
    const TAnsiCodePage& codePage = TAnsiCodePage::System();
    std::vector<std::uint8_t> block(15420 * FilmRecordSize); // about 1 MiB
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.string().c_str(), "rb");
        TFilmRecord record;
        TFilmTexts texts;
        std::size_t records = 0;
        std::size_t got = 0;
        while ((got = std::fread(block.data(), 1, block.size(), file)) >= FilmRecordSize) {
            for (std::size_t at = 0; at + FilmRecordSize <= got; at += FilmRecordSize) {
                std::memcpy(record.Bytes(), block.data() + at, FilmRecordSize);
                DecodeFilmRecord(record, codePage, texts);
                benchmark::DoNotOptimize(texts);
                ++records;
            }
        }
        std::fclose(file);
        if (records != kFilms)
            state.SkipWithError("the file did not hold a million films");
    }
    state.SetItemsProcessed(state.iterations() * kFilms);
}
BENCHMARK(ReadAndDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same, keeping every text in columns as a table must: what storing five
// million texts costs on top of reading and decoding them.
void ReadDecodeAndKeep(benchmark::State& state) {
    const fs::path& path = MillionFilms().Path();
    const TAnsiCodePage& codePage = TAnsiCodePage::System();
    std::vector<std::uint8_t> block(15420 * FilmRecordSize);
    for (auto _ : state) {
        auto columns = std::make_unique<std::array<std::vector<std::u16string>, 5>>();
        std::FILE* file = std::fopen(path.string().c_str(), "rb");
        TFilmRecord record;
        std::size_t got = 0;
        while ((got = std::fread(block.data(), 1, block.size(), file)) >= FilmRecordSize) {
            for (std::size_t at = 0; at + FilmRecordSize <= got; at += FilmRecordSize) {
                std::memcpy(record.Bytes(), block.data() + at, FilmRecordSize);
                TFilmTexts texts = DecodeFilmRecord(record, codePage);
                for (std::size_t col = 0; col < texts.size(); ++col)
                    (*columns)[col].push_back(std::move(texts[col]));
            }
        }
        std::fclose(file);
        if ((*columns)[0].size() != kFilms)
            state.SkipWithError("the file did not hold a million films");
        state.PauseTiming();
        columns.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFilms);
}
BENCHMARK(ReadDecodeAndKeep)->Unit(benchmark::kMillisecond)->Iterations(5);

// The command with everything of its own, into a grid that nothing shows.
void OpenCommandIntoGrid(benchmark::State& state) {
    const std::u16string name = MillionFilms().Path().u16string();
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TFilmSession>();
        auto grid = std::make_unique<TStringGrid>();
        state.ResumeTiming();

        OpenAndLoadFilmFile(*session, *grid, name);

        state.PauseTiming();
        if (session->RecordsLoaded != kFilms)
            state.SkipWithError("not a million films loaded");
        grid.reset();
        session.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFilms);
}
BENCHMARK(OpenCommandIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef VIDEOTEKA_BENCH_WINDOW
// "Открыть файл" pressed in a fresh window, until the window has shown the
// result.
void OpenButtonInWindow(benchmark::State& state) {
    const QString name = QString::fromStdU16String(MillionFilms().Path().u16string());
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TFilmSession>();
        auto form = std::make_unique<TForm1>(*session);
        form->show();
        form->Edit6->setText(name);
        QApplication::processEvents();
        state.ResumeTiming();

        QTest::mouseClick(form->Button7, Qt::LeftButton);
        QApplication::processEvents();

        state.PauseTiming();
        if (session->RecordsLoaded != kFilms)
            state.SkipWithError("not a million films loaded");
        form.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFilms);
}
BENCHMARK(OpenButtonInWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef VIDEOTEKA_BENCH_WINDOW
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    ProvideDesignFontFamily();
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MillionFilms(); // made before any timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
