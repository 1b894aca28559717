/*
 * Checks how a film record lies in memory. Whole records are compared byte for byte, so a stray
 * change outside the expected fields shows too. Set and Value are tested apart, each against raw
 * bytes, so that matching mistakes in both cannot cancel out.
 */
#include "filmfile/TFilmRecord.h"
#include "filecommands/TFilmSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::vector<std::uint8_t> BytesOf(const TFilmRecord& record) {
    return {record.Bytes(), record.Bytes() + FilmRecordSize};
}

TEST(FilmRecord, IsZeroWhenMadeOverDirtyMemory) {
    alignas(TFilmRecord) unsigned char storage[FilmRecordSize];

    // Without the fill, storage that happened to be zero would hide bytes that initialisation
    // leaves alone.
    std::memset(storage, 0xAB, sizeof storage);
    const auto* valueInitialised = ::new (storage) TFilmRecord{};
    EXPECT_EQ(BytesOf(*valueInitialised), std::vector<std::uint8_t>(FilmRecordSize, 0));

    std::memset(storage, 0xAB, sizeof storage);
    const auto* defaultInitialised = ::new (storage) TFilmRecord;
    EXPECT_EQ(BytesOf(*defaultInitialised), std::vector<std::uint8_t>(FilmRecordSize, 0));
}

TEST(FilmRecord, BufferIsZeroAtStartUp) {
    EXPECT_EQ(BytesOf(ProcessFilmSession().FilmBuffer),
              std::vector<std::uint8_t>(FilmRecordSize, 0));
}

TEST(FilmRecord, StoresIntegersLittleEndianAtTheirOffsets) {
    TFilmRecord record{};
    record.Year.Set(1999);
    record.Duration.Set(95);

    std::vector<std::uint8_t> want(FilmRecordSize, 0);
    // 1999 is 0x07CF, low byte first; 95 is 0x5F.
    want[60] = 0xCF;
    want[61] = 0x07;
    want[64] = 0x5F;
    EXPECT_EQ(BytesOf(record), want);
}

TEST(FilmRecord, ReadsIntegersFromTheirBytes) {
    TFilmRecord record{};
    const std::uint8_t year[4] = {0x00, 0x00, 0x00, 0x80};
    // 0xFFFFFFFB is -5, and the year above is 0x80000000, so signs must survive.
    const std::uint8_t duration[4] = {0xFB, 0xFF, 0xFF, 0xFF};
    std::memcpy(record.Bytes() + 60, year, 4);
    std::memcpy(record.Bytes() + 64, duration, 4);

    EXPECT_EQ(record.Year.Value(), INT32_MIN);
    EXPECT_EQ(record.Duration.Value(), -5);
}

} // namespace
