#include "filmfile/TFilmRecordReader.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TTempFolder.h"

#include "os/Faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlockBytes = FilmBlockRecords * FilmRecordSize;

// Bytes that tell every offset from its neighbours, so that a record handed
// out twice or from the wrong place shows.
TBytes Numbered(std::size_t size) {
    TBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

struct TRead {
    TBytes records;
    TBytes tail;
    int blocks = 0;
    TIoResult code = ioOk;
};

TRead ReadAll(const std::filesystem::path& file, std::uint64_t first = 0) {
    os::TFile input;
    TRead read;
    EXPECT_EQ(os::OpenForReading(file.u16string(), os::TToRead::FilmFile, input), ioOk);
    TFilmRecordReader reader(input.Handle(), first);
    for (;;) {
        std::span<const TFilmRecord> block;
        read.code = reader.Next(block);
        for (const TFilmRecord& record : block)
            read.records.insert(read.records.end(), record.Bytes(),
                                record.Bytes() + FilmRecordSize);
        if (read.code != ioOk || block.empty())
            break;
        ++read.blocks;
        EXPECT_EQ(reader.Position() * FilmRecordSize, read.records.size() + first * FilmRecordSize);
    }
    read.tail.assign(reader.Tail().begin(), reader.Tail().end());
    return read;
}

class FilmRecordReader : public testing::TestWithParam<std::size_t> {
protected:
    TTempFolder folder;
    std::filesystem::path file = folder.Path() / "films.dat";
};

// Every whole record once and in order, whatever block it falls in, and
// the bytes after them as the tail.
TEST_P(FilmRecordReader, HandsOutEveryWholeRecordOnceAndKeepsTheTail) {
    const std::size_t size = GetParam();
    const TBytes bytes = Numbered(size);
    WriteBytes(file, bytes);
    const std::size_t whole = size / FilmRecordSize * FilmRecordSize;
    const TRead read = ReadAll(file);
    EXPECT_EQ(read.code, ioOk);
    EXPECT_EQ(read.records, TBytes(bytes.begin(), bytes.begin() + whole));
    EXPECT_EQ(read.tail, TBytes(bytes.begin() + whole, bytes.end()));
    EXPECT_EQ(read.blocks, (whole + kBlockBytes - 1) / kBlockBytes);
}

// Read straight into memory of the caller's, in two reads, the first of
// fewer records than a block: the same records and the same tail as Next.
TEST_P(FilmRecordReader, ReadsIntoTheCallersMemoryWhatItHandsOut) {
    const std::size_t size = GetParam();
    const TBytes bytes = Numbered(size);
    WriteBytes(file, bytes);
    os::TFile input;
    ASSERT_EQ(os::OpenForReading(file.u16string(), os::TToRead::FilmFile, input), ioOk);
    TFilmRecordReader reader(input.Handle());
    std::vector<TFilmRecord> records(size / FilmRecordSize + 5);
    const std::size_t first = std::min<std::size_t>(1000, records.size());
    std::size_t read = 0;
    ASSERT_EQ(reader.ReadInto(std::span(records.data(), first), read), ioOk);
    std::size_t more = 0;
    ASSERT_EQ(reader.ReadInto(std::span(records).subspan(read), more), ioOk);
    records.resize(read + more);
    const TRead handedOut = ReadAll(file);
    EXPECT_EQ(BytesOf(records), handedOut.records);
    EXPECT_EQ(TBytes(reader.Tail().begin(), reader.Tail().end()), handedOut.tail);
    EXPECT_EQ(reader.Position(), read + more);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FilmRecordReader,
                         testing::Values(0, 67, FilmRecordSize, FilmRecordSize + 1, kBlockBytes - 1,
                                         kBlockBytes, kBlockBytes + 67, 2 * kBlockBytes + 1));

TEST(FilmRecordReaderFrom, ARecordOnStartsThere) {
    TTempFolder folder;
    const std::filesystem::path file = folder.Path() / "films.dat";
    const TBytes bytes = Numbered(5 * FilmRecordSize + 3);
    WriteBytes(file, bytes);
    const TRead read = ReadAll(file, 2);
    EXPECT_EQ(read.records, TBytes(bytes.begin() + 2 * FilmRecordSize, bytes.end() - 3));
    EXPECT_EQ(read.tail, TBytes(bytes.end() - 3, bytes.end()));
}

// A read that fails part of the way hands out the whole records before the
// failure with it; the next read goes on after them.
TEST(FilmRecordReaderFailure, HandsOutTheRecordsBeforeItAndReadsOnAfterThem) {
    TTempFolder folder;
    const std::filesystem::path file = folder.Path() / "films.dat";
    const TBytes bytes = Numbered(3 * FilmRecordSize);
    WriteBytes(file, bytes);
    os::TFile input;
    ASSERT_EQ(os::OpenForReading(file.u16string(), os::TToRead::FilmFile, input), ioOk);
    TFilmRecordReader reader(input.Handle());
    std::span<const TFilmRecord> block;
    {
        // 17 bytes, then 17 more, ... a record and part of the next, then the failure.
        TInjectedFaults faults({{os::TSysCall::Read, 1, os::TSysFault::Short},
                                {os::TSysCall::Read, 2, os::TSysFault::Short},
                                {os::TSysCall::Read, 3, os::TSysFault::Short},
                                {os::TSysCall::Read, 4, os::TSysFault::Short},
                                {os::TSysCall::Read, 5, os::TSysFault::Short},
                                {os::TSysCall::Read, 6, os::TSysFault::DeviceError}});
        EXPECT_EQ(reader.Next(block), ioDeviceFailure);
        EXPECT_TRUE(faults.AllFired());
    }
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(BytesOf(block[0]), TBytes(bytes.begin(), bytes.begin() + FilmRecordSize));
    EXPECT_EQ(reader.Next(block), ioOk);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(BytesOf({block[0], block[1]}), TBytes(bytes.begin() + FilmRecordSize, bytes.end()));
    EXPECT_EQ(reader.Next(block), ioOk);
    EXPECT_TRUE(block.empty());
}

} // namespace
