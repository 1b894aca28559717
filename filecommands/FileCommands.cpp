#include "filecommands/FileCommands.h"

#include "filmfile/EInOutError.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/IoCheck.h"
#include "filmfile/TAnsiCodePage.h"
#include "os/Process.h"
#include "os/TIoResult.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

// What the typed name names, looked up once per command. A name that can
// name no file (too long, not well formed, longer than the system takes) is
// refused before anything else: the handle would refuse it only after the
// command had bound it or, taking it for missing, gone on to the file bound
// before; the user asked for this name, so this name is refused.
os::TEntry LookUpTypedName(const std::u16string& name) {
    const os::TEntry entry = TFilmFile::LookUp(name);
    if (entry == os::TEntry::InvalidName)
        throw EInOutError(ioPathNotFound, name);
    return entry;
}

// Only a name that surely names no file leaves the file bound before in
// place. When the system could not say what the name is, the name is bound
// all the same, so that the user meets that name's own failure rather than
// some other file being opened.
void BindUnlessMissing(TFilmFile& file, const std::u16string& name) {
    const os::TEntry entry = LookUpTypedName(name);
    if (entry == os::TEntry::File || entry == os::TEntry::Unknown)
        file.BindName(name);
}

// Loading the records the file holds must leave the process room to live:
// a sparse file of some tens of gigabytes is short to read and would take
// all the machine's memory long before the count of films runs out.
void RefuseWhatMemoryCannotHold(std::uint64_t records) {
    const std::uint64_t available = os::AvailableMemory();
    if (available == 0 || records <= available / FilmRowBytes)
        return;
    throw std::runtime_error("Not enough memory to load " + std::to_string(records) + " films");
}

// RowCount is RecordsLoaded + 1 and both are 32-bit: the count must stop
// one short of the largest value rather than wrap to a negative one.
constexpr std::int32_t kMostRecordsLoaded = std::numeric_limits<std::int32_t>::max() - 1;

// The table's cost per film counts on no record decoding to more characters.
static_assert(MostFilmRowCharacters == decltype(TFilmRecord::Title)::Capacity +
                                           decltype(TFilmRecord::Genre)::Capacity +
                                           decltype(TFilmRecord::Country)::Capacity + 2 * 11);

// The table's room for the records the file holds now, made once by the
// file's size, so that loading a large file never copies the rows loaded so
// far. Only the rows' spans are reserved, which every record fills; the
// texts go into chunks that grow without copying.
void MakeRoomForRecords(TStringGrid& grid, std::int32_t loaded, std::uint64_t records) {
    if (records == 0)
        return;
    const auto rows = static_cast<std::uint64_t>(loaded) + 1 + records;
    if (rows > static_cast<std::uint64_t>(kMostRecordsLoaded))
        return;
    grid.ReserveRows(static_cast<int>(rows));
}

void LoadFilmRecords(TFilmSession& session, TStringGrid& grid) {
    TFilmFile& file = session.FilmFile;
    WriteFilmHeader(grid, u"жанр");
    SetFilmColumnWidths(grid);

    const TAnsiCodePage& codePage = TAnsiCodePage::System();
    TFilmTextRoom room; // each text is decoded here and copied once, into the table
    bool roomMade = false;
    for (;;) {
        const bool atEnd = file.AtEnd();
        IoCheck(file);
        if (atEnd)
            break;
        // The first look at the size tells how many records there are: the
        // one time to weigh them against memory and make their room.
        if (!roomMade) {
            RefuseWhatMemoryCannotHold(file.RecordsAhead());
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
        for (int col = ColTitle; col <= ColDuration; ++col)
            grid.SetCell(col, row, DecodeFilmText(session.FilmBuffer, col, codePage, room));
    }
}

} // namespace

void CreateFilmFile(TFilmSession& session, const std::u16string& name) {
    LookUpTypedName(name);
    TFilmFile& file = session.FilmFile;
    file.BindName(name);
    file.CreateEmpty();
    IoCheck(file);
}

void OpenAndLoadFilmFile(TFilmSession& session, TStringGrid& grid, const std::u16string& name) {
    TFilmFile& file = session.FilmFile;
    BindUnlessMissing(file, name);
    file.OpenExisting();
    IoCheck(file);
    try {
        LoadFilmRecords(session, grid);
    } catch (...) {
        // A load that stopped part of the way leaves the file where the
        // failure left it: a write after it would land on a film that was
        // never loaded, or past a shortened end. Closed, the file takes no
        // write; the name stays bound, and what was loaded stays.
        file.CloseRecordFile();
        static_cast<void>(file.TakeIoResult()); // the failure being shown is the load's
        throw;
    }
}

void WriteFilmBufferAndClose(TFilmSession& session) {
    TFilmFile& file = session.FilmFile;
    file.WriteRecord(session.FilmBuffer);
    IoCheck(file);
    file.CloseRecordFile();
    IoCheck(file);
}

void DeleteFilmFile(TFilmSession& session, const std::u16string& name) {
    TFilmFile& file = session.FilmFile;
    // Unlike opening, deleting never falls back on the file bound before: a
    // mistyped name would delete a file the user did not name, for good.
    switch (LookUpTypedName(name)) {
    case os::TEntry::Missing:
        throw EInOutError(ioFileNotFound, name);
    case os::TEntry::Folder:
        throw EInOutError(ioAccessDenied, name);
    default:
        break;
    }
    file.BindName(name);
    file.DeleteNamed();
    IoCheck(file);
}
