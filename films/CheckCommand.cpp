// check FILMS [--repair]: how many whole records a film file holds, whether
// part of one is left at its end, and every record that no film would be:
// a text's length byte beyond its field, a text holding bytes that are not
// text, a year or a running time that no film has. The bytes after a text
// are no part of the film; records where they are not zero are named too,
// as a note, since export and import do not carry them.

#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmRecord.h"
#include "filmfile/TFilmRecordReader.h"
#include "films/FilmFaults.h"
#include "films/FilmsCommands.h"
#include "os/TIoResult.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

class TCheck {
public:
    explicit TCheck(const TTool& tool) : tool_(tool), films_(tool.Options.files.front()) {}
    int Run();

private:
    void Record(const TFilmRecord& record, std::uint64_t index);
    bool Repair(std::span<const std::uint8_t> tail, std::uint64_t size);
    bool Report(const std::string& text);
    void RemoveMade(const std::u16string& name) const;

    const TTool& tool_;
    const std::u16string& films_;
    std::uint64_t damaged_ = 0;
    std::uint64_t noted_ = 0;
    // The report is the command's answer: once it cannot be written, nothing
    // more is done, and the failure is told on the standard error.
    TIoResult reportFailure_ = ioOk;
};

bool TCheck::Report(const std::string& text) {
    if (reportFailure_ != ioOk)
        return false;
    reportFailure_ = tool_.Report(text);
    if (reportFailure_ != ioOk)
        tool_.Error(tool_.StandardOutputFailure(reportFailure_));
    return reportFailure_ == ioOk;
}

// A repair that did not cut leaves nothing of its own behind, or names it.
void TCheck::RemoveMade(const std::u16string& name) const {
    if (const TIoResult code = os::RemoveFile(name); code != ioOk)
        tool_.Error(
            tool_.Messages.Say(TText::MadeButLeft, {tool_.Shown(name), tool_.Reason(code)}));
}

void TCheck::Record(const TFilmRecord& record, std::uint64_t index) {
    const TMessages& say = tool_.Messages;
    std::vector<std::string> faults;
    std::vector<std::string> notes;
    FilmFaults(record, tool_.CodePage, tool_.Environment.thisYear, say, faults, &notes);

    if (faults.empty() && notes.empty())
        return;
    damaged_ += faults.empty() ? 0 : 1;
    noted_ += notes.empty() ? 0 : 1;
    const std::string number = std::to_string(index + 1);
    const std::string first = std::to_string(index * FilmRecordSize);
    const std::string last = std::to_string(index * FilmRecordSize + FilmRecordSize - 1);
    for (const std::string& fault : faults)
        Report(say.Say(TText::CheckRecord, {number, first, last, fault}));
    for (const std::string& note : notes)
        Report(say.Say(TText::CheckRecord, {number, first, last, note}));
}

// The part of a record at the end goes only once it is kept beside the
// file, as "<FILMS>.partial" (or .partial.2 ... when that is taken; FILMS
// cut to fit where that would be too long a name), and the file is cut
// only if it is still exactly as it was read. A repair that fails before
// the cut removes the copy it made.
bool TCheck::Repair(std::span<const std::uint8_t> tail, std::uint64_t size) {
    const TMessages& say = tool_.Messages;
    os::TFile filmFile;
    std::vector<std::u16string> made;
    const auto failed = [&](const std::u16string& name, TIoResult code) {
        filmFile.Drop();
        tool_.Error(
            say.Say(TText::RepairFailed, {tool_.Shown(films_), tool_.FileFailure(name, code)}));
        for (const std::u16string& left : made)
            RemoveMade(left);
        return false;
    };
    // Opened first, as the window opens it: a file it may not write is not
    // repaired, and nothing is made beside it.
    if (const TIoResult code = os::OpenExistingFile(films_, filmFile); code != ioOk)
        return failed(films_, code);
    std::u16string kept;
    TFileReplacement file;
    TIoResult code = ioFileExists;
    for (int n = 1; n <= 100 && code == ioFileExists; ++n) {
        const std::string suffix = n == 1 ? ".partial" : ".partial." + std::to_string(n);
        kept = NameBeside(films_, std::u16string(suffix.begin(), suffix.end()));
        code = file.Begin(kept);
        if (code == ioOk)
            code = file.Write(tail.data(), tail.size());
        if (code == ioOk)
            code = file.Commit(false);
    }
    // In place but not surely on the disk, the copy is no safe keeping for
    // what the cut would take away.
    if (file.Placed())
        made.push_back(kept);
    if (!file.LeftBehind().empty())
        made.push_back(file.LeftBehind());
    if (code != ioOk)
        return failed(kept, code);
    code = StillAsSeen(filmFile.Handle(), size);
    if (code == ioOk)
        code = os::SetFileSize(filmFile.Handle(), size - tail.size());
    if (code != ioOk)
        return failed(films_, code);
    const std::string cutBytes = std::to_string(tail.size());
    // Cut: from here on the copy holds bytes the file no longer has.
    if (const TIoResult unforced = os::SyncFile(filmFile.Handle()); unforced != ioOk) {
        filmFile.Drop();
        tool_.Error(say.Say(TText::CutNotForced, {tool_.Shown(films_), cutBytes, tool_.Shown(kept),
                                                  tool_.Reason(unforced)}));
        return false;
    }
    // Cut and forced onto the disk: the repair is done, whatever closing says.
    filmFile.Drop();
    const std::string repaired =
        say.Say(TText::Repaired, {tool_.Shown(films_), cutBytes, tool_.Shown(kept)});
    // Where the bytes went must reach the user, if not on the report then
    // with the failure to write it.
    if (!Report(repaired))
        tool_.Error(repaired);
    return true;
}

int TCheck::Run() {
    const TMessages& say = tool_.Messages;
    os::TFile input;
    if (const TIoResult code = os::OpenForReading(films_, os::TToRead::FilmFile, input); code != ioOk) {
        tool_.Error(tool_.FileFailure(films_, code));
        return exitFailed;
    }
    // The report must not go into the film file it is about.
    if (!tool_.StandardOutputNotTheInput(input.Handle(), tool_.Shown(films_)))
        return exitFailed;
    TFilmRecordReader reader(input.Handle());
    std::uint64_t records = 0;
    for (;;) {
        std::span<const TFilmRecord> block;
        if (const TIoResult code = reader.Next(block); code != ioOk) {
            tool_.Error(tool_.FileFailure(films_, code));
            return exitFailed;
        }
        if (block.empty())
            break;
        for (const TFilmRecord& record : block)
            Record(record, records++);
        if (reportFailure_ != ioOk)
            break;
    }
    const std::span<const std::uint8_t> tail = reader.Tail();
    input.Drop();

    const std::string shown = tool_.Shown(films_);
    Report(say.Say(TText::CheckRecords, {shown, std::to_string(records)}));
    bool partial = !tail.empty();
    if (partial)
        Report(say.Say(TText::CheckPartial, {shown, std::to_string(tail.size())}));
    // A repair nobody would hear of is not begun.
    if (reportFailure_ != ioOk)
        return exitFailed;
    if (tool_.Options.repair) {
        if (partial && Repair(tail, records * FilmRecordSize + tail.size()))
            partial = false;
        else if (!partial)
            Report(say.Say(TText::NothingToRepair, {shown}));
    }
    if (noted_ != 0)
        Report(say.Say(TText::CheckNotes, {shown, std::to_string(noted_)}));
    const bool clean = damaged_ == 0 && !partial;
    if (clean)
        Report(say.Say(TText::CheckClean, {shown}));
    if (damaged_ != 0)
        Report(say.Say(TText::CheckDamaged, {shown, std::to_string(damaged_)}));
    return clean && reportFailure_ == ioOk ? exitDone : exitFailed;
}

} // namespace

int CheckFilms(const TTool& tool) {
    TCheck check(tool);
    return check.Run();
}
