// How long loading a film file of a million films takes: the bare loop that
// reads the file and decodes its records, the "Открыть файл" command into a
// grid with no view, and the same command pressed in the real window.

#include "filmfile/FileCommands.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"
#include "filmfile/TFilmSession.h"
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

template <std::size_t Room> void Fill(TFilmRecord::TShortString<Room>& field, std::size_t seed) {
    // Cyrillic letters of code page 1251, of varying length.
    const std::size_t length = 4 + seed % (Room - 3);
    field.Length = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i)
        field.Chars[i] = static_cast<std::uint8_t>(0xC0 + (seed * 7 + i * 13) % 64);
}

// A film file of a million films, made once and removed at exit.
class TMillionFilms {
public:
    TMillionFilms()
        : path_(fs::temp_directory_path() /
                ("videoteka-bench-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                 ".dat")) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < kFilms; ++i) {
            TFilmRecord film;
            const auto seed = static_cast<std::size_t>(i);
            Fill(film.Title, seed);
            Fill(film.Genre, seed / 3);
            Fill(film.Country, seed / 7);
            film.Year.Set(1900 + i % 125);
            film.Duration.Set(60 + i % 150);
            out.write(reinterpret_cast<const char*>(film.Bytes()), FilmRecordSize);
        }
    }
    ~TMillionFilms() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const TMillionFilms& MillionFilms() {
    static const TMillionFilms films;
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
        auto file = std::make_unique<TFilmFile>();
        TFilmRecord buffer{};
        std::int32_t loaded = 0;
        auto grid = std::make_unique<TStringGrid>();
        state.ResumeTiming();

        OpenAndLoadFilmFile(TFilmSession{*file, buffer, loaded}, *grid, name);

        state.PauseTiming();
        if (loaded != kFilms)
            state.SkipWithError("not a million films loaded");
        grid.reset();
        file.reset();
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
        auto form = std::make_unique<TForm1>();
        form->show();
        form->Edit6->setText(name);
        QApplication::processEvents();
        RecordsLoaded = 0; // as right after start-up
        state.ResumeTiming();

        QTest::mouseClick(form->Button7, Qt::LeftButton);
        QApplication::processEvents();

        state.PauseTiming();
        if (RecordsLoaded != kFilms)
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
