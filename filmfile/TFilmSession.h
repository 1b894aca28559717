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

// State of its own for a session apart from the process's: a second window,
// a test, a fuzzer, a benchmark.
struct TFilmSessionState {
    TFilmFile FilmFile;
    TFilmRecord FilmBuffer{};
    std::int32_t RecordsLoaded = 0;

    TFilmSession Session() { return {FilmFile, FilmBuffer, RecordsLoaded}; }
};
