#pragma once

#include "filmfile/TFilmFile.h"
#include "filmfile/TFilmRecord.h"

#include <cstdint>

// The film-file handle and the count of records loaded since start-up: with
// FilmBuffer, the state that the file commands share for the whole run.
extern TFilmFile FilmFile;
extern std::int32_t RecordsLoaded;

// What the file commands work on. The program has one, ProcessFilmSession;
// a test builds its own around state of its own.
struct TFilmSession {
    TFilmFile& FilmFile;
    TFilmRecord& FilmBuffer;
    std::int32_t& RecordsLoaded;
};

// FilmFile, FilmBuffer and RecordsLoaded.
TFilmSession ProcessFilmSession();
