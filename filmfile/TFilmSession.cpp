/*
 * Defines the process-wide film state and bundles it as references.
 */
#include "filmfile/TFilmSession.h"

#include "filmfile/FilmBuffer.h"

TFilmFile FilmFile;
std::int32_t RecordsLoaded = 0;

TFilmSession ProcessFilmSession() {
    return TFilmSession{::FilmFile, ::FilmBuffer, ::RecordsLoaded};
}
