// A film file of any contents opens, loads its whole records and nothing
// else, and takes one whole record written after them: the bytes before it
// never change and the file stays whole records from there on.

#include "tests/fuzz/FuzzTesting.h"

#include "filecommands/FileCommands.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"
#include "filecommands/TFilmSession.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

// One film file of the fuzzer's own, written over for every input.
const fs::path& FilmFilePath() {
    static const TFuzzFolder folder("videoteka-fuzz");
    static const fs::path path = folder.Path() / "films.dat";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * FilmRecordSize)
        return -1; // long files only repeat what short ones show
    const fs::path& path = FilmFilePath();
    WriteAll(path, data, size);

    TFilmSession session;
    const TFilmFile& file = session.FilmFile;
    const TFilmRecord& buffer = session.FilmBuffer;
    const std::int32_t& loaded = session.RecordsLoaded;
    TStringGrid grid;
    SetUpFilmTable(grid);

    OpenAndLoadFilmFile(session, grid, path.u16string());
    const std::size_t records = size / FilmRecordSize;
    Check(static_cast<std::size_t>(loaded) == records);
    Check(grid.RowCount() == static_cast<int>(records) + 1 ||
          (records == 0 && grid.RowCount() == 2));
    Check(file.State() == TFilmFile::TState::Open);
    if (records > 0) {
        Check(std::memcmp(buffer.Bytes(), data + (records - 1) * FilmRecordSize, FilmRecordSize) ==
              0);
        const TFilmTexts want = DecodeFilmRecord(buffer, TAnsiCodePage::System());
        for (int col = 0; col < 5; ++col)
            Check(grid.Cell(col, static_cast<int>(records)) == want[static_cast<std::size_t>(col)]);
    }

    WriteFilmBufferAndClose(session);
    Check(file.State() == TFilmFile::TState::Closed);
    const TBytes after = ReadAll(path);
    const std::size_t end = (records + 1) * FilmRecordSize;
    // The record lands after the last whole one, over any bytes that were
    // no record; whatever was past it stays as it was.
    Check(after.size() == std::max(size, end));
    Check(std::memcmp(after.data(), data, records * FilmRecordSize) == 0);
    Check(std::memcmp(after.data() + records * FilmRecordSize, buffer.Bytes(), FilmRecordSize) ==
          0);
    return 0;
}
