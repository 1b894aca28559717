#pragma once

#include "filecommands/TFilmSession.h"

#include <cstdint>
#include <string>

class TStringGrid;

// The four commands on the film file. name is what the user typed as the
// file's name. A failing step throws (EInOutError for the file) and the
// steps after it do not run; what the steps before it did stays done.
//
// A name that can name no file (longer than TFilmFile::MaxNameLength, not
// well formed, longer than the system takes) is refused before anything
// else, with ioPathNotFound, by the three commands that take one: no file is
// touched and the handle keeps its state. Only a name the system says is
// missing (or a folder) leaves the file bound before in its place, and only
// for opening.

// What one film loaded from a file may cost, at the most, in bytes: its
// record, which the table keeps, and twice the view's share (about 16 bytes
// a row). A load that would need more memory than the process can still get
// is refused rather than started.
inline constexpr std::uint64_t FilmRowBytes = FilmRecordSize + 2 * 16;

// "Создать файл": creates the file, or empties it, and leaves it open.
void CreateFilmFile(TFilmSession& session, const std::u16string& name);

// "Открыть файл": opens the file, or the one bound before when no file of
// that name exists, and appends every record in it to the table below the
// rows loaded earlier. The file stays open after its last record; a load
// that fails after the file was opened closes it, keeping what it loaded.
void OpenAndLoadFilmFile(TFilmSession& session, TStringGrid& grid, const std::u16string& name);

// "Записать в файл": writes FilmBuffer as it is where the open file stands,
// then closes the file.
void WriteFilmBufferAndClose(TFilmSession& session);

// "Удалить файл": deletes the named file. A name that names no file (the
// empty name too) fails with ioFileNotFound, and a folder with
// ioAccessDenied; either way nothing is deleted and the handle keeps its
// state.
void DeleteFilmFile(TFilmSession& session, const std::u16string& name);
