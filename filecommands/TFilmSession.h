#pragma once

#include "filmfile/TFilmFile.h"
#include "filmfile/TFilmRecord.h"

#include <cstdint>

// What the file commands share for the whole run: the film-file handle, the
// one record in memory through which every record read from or written to
// the film file passes (all zero until the first is read), and the count of
// records loaded since start-up.
struct TFilmSession {
    TFilmFile FilmFile;
    TFilmRecord FilmBuffer{};
    std::int32_t RecordsLoaded = 0;
};

// The process's own, made at start-up and alive until the process ends: the
// window's. A test, a fuzzer or a benchmark makes one of its own.
TFilmSession& ProcessFilmSession();
