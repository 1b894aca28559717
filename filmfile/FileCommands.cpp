#include "filmfile/FileCommands.h"

#include "filmfile/EInOutError.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/IoCheck.h"
#include "filmfile/TAnsiCodePage.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

// The handle would refuse such a name itself, but only after the command
// had bound it, or, for a name that does not exist, gone on to the file
// bound before; the user asked for this name, so this name is refused.
void RefuseLongName(const std::u16string& name) {
    if (name.size() > TFilmFile::MaxNameLength)
        throw EInOutError(3, name);
}

// RowCount is RecordsLoaded + 1 and both are 32-bit: the count must stop
// one short of the largest value rather than wrap to a negative one.
constexpr std::int32_t kMostRecordsLoaded = std::numeric_limits<std::int32_t>::max() - 1;

// The table's room for the records the file holds now, made once, so that
// loading a large file never copies the rows loaded so far. Past a few
// million records the table grows as it goes instead: room asked for and
// never used would only hold on to address space.
void MakeRoomForRecords(TStringGrid& grid, std::int32_t loaded, std::uint64_t records) {
    constexpr std::uint64_t kMostRecordsToReserve = 8'000'000;
    if (records == 0 || records > kMostRecordsToReserve)
        return;
    const auto rows = static_cast<std::uint64_t>(loaded) + 1 + records;
    if (rows > static_cast<std::uint64_t>(kMostRecordsLoaded))
        return;
    // No decoded text is longer than a record's longest field.
    grid.ReserveRows(static_cast<int>(rows), decltype(TFilmRecord::Title)::Capacity);
}

} // namespace

void CreateFilmFile(const TFilmSession& session, const std::u16string& name) {
    RefuseLongName(name);
    TFilmFile& file = session.FilmFile;
    file.BindName(name);
    file.CreateEmpty();
    IoCheck(file);
}

void OpenAndLoadFilmFile(const TFilmSession& session, TStringGrid& grid,
                         const std::u16string& name) {
    RefuseLongName(name);
    TFilmFile& file = session.FilmFile;
    if (TFilmFile::ExistsAsFile(name))
        file.BindName(name);
    file.OpenExisting();
    IoCheck(file);

    WriteFilmHeader(grid, u"жанр");
    SetFilmColumnWidths(grid);

    const TAnsiCodePage& codePage = TAnsiCodePage::System();
    TFilmTexts texts; // reused, so that a record costs no allocation of its own
    bool roomMade = false;
    for (;;) {
        const bool atEnd = file.AtEnd();
        IoCheck(file);
        if (atEnd)
            break;
        if (!roomMade) {
            MakeRoomForRecords(grid, session.RecordsLoaded, file.RecordsAhead());
            roomMade = true;
        }
        if (session.RecordsLoaded >= kMostRecordsLoaded)
            throw std::length_error("Too many films for the table");
        file.ReadRecord(session.FilmBuffer);
        IoCheck(file);
        ++session.RecordsLoaded;
        const int row = session.RecordsLoaded;
        grid.SetRowCount(row + 1);
        DecodeFilmRecord(session.FilmBuffer, codePage, texts);
        for (int col = 0; col < static_cast<int>(texts.size()); ++col)
            grid.SetCell(col, row, texts[static_cast<std::size_t>(col)]);
    }
}

void WriteFilmBufferAndClose(const TFilmSession& session) {
    TFilmFile& file = session.FilmFile;
    file.WriteRecord(session.FilmBuffer);
    IoCheck(file);
    file.CloseRecordFile();
    IoCheck(file);
}

void DeleteFilmFile(const TFilmSession& session, const std::u16string& name) {
    RefuseLongName(name);
    TFilmFile& file = session.FilmFile;
    if (TFilmFile::ExistsAsFile(name))
        file.BindName(name);
    file.DeleteNamed();
    IoCheck(file);
}
