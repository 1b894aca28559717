#include "filecommands/FileCommands.h"

#include "filmfile/EInOutError.h"
#include "filecommands/TLoadedFilms.h"
#include "filmfile/IoCheck.h"
#include "filmfile/IoResultText.h"
#include "filmfile/TAnsiCodePage.h"
#include "os/Process.h"
#include "os/TIoResult.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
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
    throw std::runtime_error(NotEnoughMemoryToLoadMessage(records));
}

// RowCount is RecordsLoaded + 1 and both are 32-bit: the count must stop
// one short of the largest value rather than wrap to a negative one.
constexpr std::int32_t kMostRecordsLoaded = std::numeric_limits<std::int32_t>::max() - 1;

// Every record the file holds now, in as few reads as the file takes,
// straight into memory the table then keeps: the load costs about what
// reading the file does. The table gets them as if each record had been
// read, counted and written into its row in turn.
void LoadFilmRecords(TFilmSession& session, TStringGrid& grid) {
    TFilmFile& file = session.FilmFile;
    WriteFilmHeader(grid, u"жанр");
    SetFilmColumnWidths(grid);

    const TAnsiCodePage& codePage = TAnsiCodePage::System();
    bool weighed = false;
    for (;;) {
        if (IoCheck(file.AtEnd(), file))
            break;
        // The first look at the size tells how many records there are: the
        // one time to weigh them against memory.
        if (!weighed) {
            RefuseWhatMemoryCannotHold(file.RecordsAhead());
            weighed = true;
        }
        if (session.RecordsLoaded >= kMostRecordsLoaded)
            throw std::length_error(TooManyFilmsMessage());
        const std::uint64_t room =
            static_cast<std::uint64_t>(kMostRecordsLoaded - session.RecordsLoaded);
        const auto wanted = static_cast<std::size_t>(
            std::clamp<std::uint64_t>(file.RecordsAhead(), 1, room));
        auto films = std::make_shared<TLoadedFilms>(wanted, codePage);
        const TIoAnswer<std::size_t> answer = file.ReadRecords(films->Records(), wanted);
        const std::size_t read = answer.value;
        if (read > 0) {
            films->SetCount(read);
            session.FilmBuffer = films->Record(read - 1);
            const int firstRow = session.RecordsLoaded + 1;
            // The first record's row count first, as a table with more rows
            // than that loses the rows past it then, and the last's after.
            grid.SetRowCount(firstRow + 1);
            session.RecordsLoaded += static_cast<std::int32_t>(read);
            grid.SetRowCount(session.RecordsLoaded + 1);
            grid.LoadRows(firstRow, std::move(films), 0, read);
        }
        IoCheck(answer.code, file);
    }
}

} // namespace

void CreateFilmFile(TFilmSession& session, const std::u16string& name) {
    LookUpTypedName(name);
    TFilmFile& file = session.FilmFile;
    file.BindName(name);
    IoCheck(file.CreateEmpty(), file);
}

void OpenAndLoadFilmFile(TFilmSession& session, TStringGrid& grid, const std::u16string& name) {
    TFilmFile& file = session.FilmFile;
    BindUnlessMissing(file, name);
    IoCheck(file.OpenExisting(), file);
    try {
        LoadFilmRecords(session, grid);
    } catch (...) {
        // A load that stopped part of the way leaves the file where the
        // failure left it: a write after it would land on a film that was
        // never loaded, or past a shortened end. Closed, the file takes no
        // write; the name stays bound, and what was loaded stays.
        static_cast<void>(file.CloseRecordFile()); // the failure being shown is the load's
        throw;
    }
}

void WriteFilmBufferAndClose(TFilmSession& session) {
    TFilmFile& file = session.FilmFile;
    IoCheck(file.WriteRecord(session.FilmBuffer), file);
    IoCheck(file.CloseRecordFile(), file);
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
    IoCheck(file.DeleteNamed(), file);
}
