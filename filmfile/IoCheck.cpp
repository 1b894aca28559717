/*
 * Lets ioOk through and throws for any other code, naming the file.
 */
#include "filmfile/IoCheck.h"

#include "filmfile/EInOutError.h"
#include "filmfile/TFilmFile.h"

void IoCheck(TIoResult code, const TFilmFile& file) {
    if (code != ioOk)
        throw EInOutError(code, file.Name());
}
