/*
 * Throws a film file's pending failure once, clearing it before the throw.
 */
#include "filmfile/IoCheck.h"

#include "filmfile/EInOutError.h"
#include "filmfile/TFilmFile.h"

void IoCheck(TFilmFile& file) {
    if (const int code = file.TakeIoResult(); code != 0)
        throw EInOutError(code, file.Name());
}
