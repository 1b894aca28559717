/*
 * Builds film records from plain values, turns them into the bytes a film file holds, and writes,
 * extends and reads such files for the tests. Records go through BytesOf to WriteBytes or
 * AppendBytes, which share one writer. Bad texts and files that cannot be opened throw, so a
 * broken setup does not pass for a result.
 */
#include "tests/testing/FilmFileTesting.h"

#include "filmfile/EInOutError.h"
#include "filmfile/TFilmFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

template <std::size_t Room>
void SetText(TFilmRecord::TShortString<Room>& field, const std::string& text) {
    if (text.size() > Room)
        throw std::invalid_argument("text too long for its field");
    field.Length = static_cast<std::uint8_t>(text.size());
    // The room past the text gets filler that is not zero, so code reading beyond Length shows
    // itself: after "Noir", Chars[4] is 0xA4.
    for (std::size_t i = 0; i < Room; ++i)
        field.Chars[i] = i < text.size() ? static_cast<std::uint8_t>(text[i])
                                         : static_cast<std::uint8_t>(0xA0 + i);
}

} // namespace

TFilmRecord Film(const std::string& title, const std::string& genre, const std::string& country,
                 std::int32_t year, std::int32_t duration) {
    TFilmRecord film;
    SetText(film.Title, title);
    SetText(film.Genre, genre);
    SetText(film.Country, country);
    film.Year.Set(year);
    film.Duration.Set(duration);
    return film;
}

TBytes BytesOf(const TFilmRecord& record) {
    return TBytes(record.Bytes(), record.Bytes() + FilmRecordSize);
}

TBytes BytesOf(const std::vector<TFilmRecord>& records) {
    TBytes bytes;
    for (const auto& record : records) {
        const TBytes one = BytesOf(record);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

TBytes Joined(TBytes first, const TBytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TBytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Without this a missing file would read as an empty one.
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// The mode settles what becomes of old content: trunc drops it, app writes after it. Binary keeps
// Windows from changing line-end bytes.
void Put(const std::filesystem::path& file, const TBytes& bytes, std::ios::openmode mode) {
    std::ofstream out(file, std::ios::binary | mode);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

void WriteBytes(const std::filesystem::path& file, const TBytes& bytes) {
    Put(file, bytes, std::ios::trunc);
}

void AppendBytes(const std::filesystem::path& file, const TBytes& bytes) {
    Put(file, bytes, std::ios::app);
}

void MakeReadOnly(const std::filesystem::path& file) {
    using std::filesystem::perms;
    std::filesystem::permissions(file,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

// Only EInOutError becomes a TFailure; other exceptions pass through to the test, and a command
// that succeeds gives an empty one.
TFailure FailureOf(const std::function<void()>& command) {
    try {
        command();
    } catch (const EInOutError& error) {
        return {error.ErrorCode(), error.what()};
    }
    return {};
}

std::filesystem::path OverLongName(const std::filesystem::path& folder) {
    // Joining an empty name adds the separator, so it is counted too.
    const std::size_t used = (folder / "").u16string().size();
    // One UTF-16 unit over the limit: with 21 used, the name gets MaxNameLength - 20 letters. The
    // folder's path must itself fit, as the subtraction is unsigned.
    return folder / std::string(TFilmFile::MaxNameLength + 1 - used, 'f');
}
