#include "BenchFilms.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// A film file's worth of records as a catalogue would hold them: Cyrillic
// titles of various lengths in 1251, a genre, a country, a year, a time.
std::vector<TFilmRecord> SampleRecords() {
    // "Время ведьм", "Любовь-Морковь3", "Амэрикен бой", "Греческая смаковница"
    const std::string_view titles[] = {
        "\xC2\xF0\xE5\xEC\xFF \xE2\xE5\xE4\xFC\xEC",
        "\xCB\xFE\xE1\xEE\xE2\xFC-\xCC\xEE\xF0\xEA\xEE\xE2\xFC"
        "3",
        "\xC0\xEC\xFD\xF0\xE8\xEA\xE5\xED \xE1\xEE\xE9",
        "\xC3\xF0\xE5\xF7\xE5\xF1\xEA\xE0\xFF \xF1\xEC\xE0\xEA\xEE\xE2\xED\xE8\xF6\xE0",
    };
    // "Комедия", "Драма"; "Россия", "Греция"
    const std::string_view genres[] = {"\xCA\xEE\xEC\xE5\xE4\xE8\xFF", "\xC4\xF0\xE0\xEC\xE0"};
    const std::string_view countries[] = {"\xD0\xEE\xF1\xF1\xE8\xFF", "\xC3\xF0\xE5\xF6\xE8\xFF"};

    std::vector<TFilmRecord> records(4096);
    for (std::size_t i = 0; i < records.size(); ++i) {
        TFilmRecord& r = records[i];
        SetFieldText(r.Title, titles[i % 4]);
        SetFieldText(r.Genre, genres[i % 2]);
        SetFieldText(r.Country, countries[i / 2 % 2]);
        r.Year.Set(1950 + static_cast<std::int32_t>(i % 75));
        r.Duration.Set(80 + static_cast<std::int32_t>(i % 100));
    }
    return records;
}

const TAnsiCodePage Cp1251(1251);

// What loading adds per record on top of reading it: five new texts.
void BM_DecodeFilmRecord(benchmark::State& state) {
    const std::vector<TFilmRecord> records = SampleRecords();
    for (auto _ : state) {
        for (const TFilmRecord& record : records) {
            TFilmTexts texts = DecodeFilmRecord(record, Cp1251);
            benchmark::DoNotOptimize(texts);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_DecodeFilmRecord);

// The same into texts that are kept from record to record.
void BM_DecodeFilmRecordIntoUsedTexts(benchmark::State& state) {
    const std::vector<TFilmRecord> records = SampleRecords();
    TFilmTexts texts;
    for (auto _ : state) {
        for (const TFilmRecord& record : records) {
            DecodeFilmRecord(record, Cp1251, texts);
            benchmark::DoNotOptimize(texts);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_DecodeFilmRecordIntoUsedTexts);

// The floor: each record only copied into one buffer, as reading does.
void BM_CopyFilmRecord(benchmark::State& state) {
    const std::vector<TFilmRecord> records = SampleRecords();
    TFilmRecord buffer{};
    for (auto _ : state) {
        for (const TFilmRecord& record : records) {
            std::memcpy(buffer.Bytes(), record.Bytes(), FilmRecordSize);
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_CopyFilmRecord);

} // namespace
