// check FILMS [--repair]: how many whole records a film file holds, whether
// part of one is left at its end, and every record that no film would be:
// a text's length byte beyond its field, a text holding bytes that are not
// text, a year or a running time that no film has. The bytes after a text
// are no part of the film; records where they are not zero are named too,
// as a note, since export and import do not carry them.

#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmRecord.h"
#include "filmfile/TIoResult.h"
#include "films/FilmFaults.h"
#include "films/FilmsCommands.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlockRecords = 4096;

class TCheck {
public:
    explicit TCheck(const TTool& tool) : tool_(tool), films_(tool.Options.files.front()) {}
    int Run();

private:
    void Record(const TFilmRecord& record, std::uint64_t index);
    bool Repair(const std::vector<std::uint8_t>& tail, std::uint64_t size);

    const TTool& tool_;
    const std::u16string& films_;
    std::uint64_t damaged_ = 0;
    std::uint64_t noted_ = 0;
};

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
        tool_.Report(say.Say(TText::CheckRecord, {number, first, last, fault}));
    for (const std::string& note : notes)
        tool_.Report(say.Say(TText::CheckRecord, {number, first, last, note}));
}

// The part of a record at the end goes only once it is kept beside the
// file, as "<FILMS>.partial" (or .partial.2 ... when that is taken), and the
// file is cut only if it is still exactly as it was read.
bool TCheck::Repair(const std::vector<std::uint8_t>& tail, std::uint64_t size) {
    const TMessages& say = tool_.Messages;
    os::FileHandle handle = os::NoFile;
    const auto failed = [&](const std::u16string& name, int code) {
        if (handle != os::NoFile)
            os::CloseFile(handle);
        tool_.Error(
            say.Say(TText::RepairFailed, {tool_.Shown(films_), tool_.FileFailure(name, code)}));
        return false;
    };
    // Opened first, as the window opens it: a file it may not write is not
    // repaired, and nothing is made beside it.
    if (const int code = os::OpenExistingFile(films_, handle)) {
        handle = os::NoFile;
        return failed(films_, code);
    }
    std::u16string kept;
    int code = ioFileExists;
    for (int n = 1; n <= 100 && code == ioFileExists; ++n) {
        const std::string suffix = n == 1 ? ".partial" : ".partial." + std::to_string(n);
        kept = films_ + std::u16string(suffix.begin(), suffix.end());
        TFileReplacement file;
        code = file.Begin(kept);
        if (code == 0)
            code = file.Write(tail.data(), tail.size());
        if (code == 0)
            code = file.Commit(false);
    }
    if (code != 0)
        return failed(kept, code);
    os::TFileStatus now;
    code = os::FileStatus(handle, now);
    if (code == 0 && (!now.named || now.size != size))
        code = ioFileChanged;
    if (code == 0)
        code = os::SetFileSize(handle, size - tail.size());
    if (code == 0)
        code = os::SyncFile(handle);
    if (code != 0)
        return failed(films_, code);
    // Cut and forced onto the disk: the repair is done, whatever closing says.
    os::CloseFile(handle);
    handle = os::NoFile;
    tool_.Report(say.Say(TText::Repaired,
                         {tool_.Shown(films_), std::to_string(tail.size()), tool_.Shown(kept)}));
    return true;
}

int TCheck::Run() {
    const TMessages& say = tool_.Messages;
    os::FileHandle input = os::NoFile;
    if (const int code = os::OpenFilmFileForReading(films_, input)) {
        tool_.Error(tool_.FileFailure(films_, code));
        return exitFailed;
    }
    // The report must not go into the film file it is about.
    if (const os::FileHandle out = tool_.Environment.out.Handle();
        out != os::NoFile &&
        !tool_.NotTheInput(input, tool_.Shown(films_), out, say.Say(TText::StandardOutput))) {
        os::CloseFile(input);
        return exitFailed;
    }
    std::vector<std::uint8_t> block(kBlockRecords * FilmRecordSize);
    std::vector<std::uint8_t> tail;
    std::uint64_t records = 0;
    TFilmRecord record;
    for (;;) {
        std::size_t done = 0;
        if (const int code = os::ReadNext(input, block.data(), block.size(), done)) {
            os::CloseFile(input);
            tool_.Error(tool_.FileFailure(films_, code));
            return exitFailed;
        }
        const std::size_t whole = done / FilmRecordSize;
        for (std::size_t at = 0; at < whole; ++at) {
            std::memcpy(record.Bytes(), block.data() + at * FilmRecordSize, FilmRecordSize);
            Record(record, records++);
        }
        if (done < block.size()) {
            tail.assign(block.begin() + static_cast<std::ptrdiff_t>(whole * FilmRecordSize),
                        block.begin() + static_cast<std::ptrdiff_t>(done));
            break;
        }
    }
    os::CloseFile(input);

    const std::string shown = tool_.Shown(films_);
    tool_.Report(say.Say(TText::CheckRecords, {shown, std::to_string(records)}));
    bool partial = !tail.empty();
    if (partial)
        tool_.Report(say.Say(TText::CheckPartial, {shown, std::to_string(tail.size())}));
    if (tool_.Options.repair) {
        if (partial && Repair(tail, records * FilmRecordSize + tail.size()))
            partial = false;
        else if (!partial)
            tool_.Report(say.Say(TText::NothingToRepair, {shown}));
    }
    if (noted_ != 0)
        tool_.Report(say.Say(TText::CheckNotes, {shown, std::to_string(noted_)}));
    if (damaged_ == 0 && !partial) {
        tool_.Report(say.Say(TText::CheckClean, {shown}));
        return exitDone;
    }
    if (damaged_ != 0)
        tool_.Report(say.Say(TText::CheckDamaged, {shown, std::to_string(damaged_)}));
    return exitFailed;
}

} // namespace

int CheckFilms(const TTool& tool) {
    TCheck check(tool);
    return check.Run();
}
