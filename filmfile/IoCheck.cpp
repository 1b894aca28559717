#include "filmfile/IoCheck.h"

#include "filmfile/EInOutError.h"
#include "filmfile/TFilmFile.h"

void IoCheck(TFilmFile& file) {
    if (const TIoResult code = file.TakeIoResult(); code != ioOk)
        throw EInOutError(code, file.Name());
}
