#pragma once

#include "os/TIoResult.h"

class TFilmFile;

// Takes the result of every film-file operation but BindName: a failed
// operation becomes an EInOutError for the handle's file.
void IoCheck(TIoResult code, const TFilmFile& file);

// The same for an operation that answers a value too, which it gives once
// the operation has not failed.
template <typename T> T IoCheck(TIoAnswer<T> answer, const TFilmFile& file) {
    IoCheck(answer.code, file);
    return answer.value;
}
