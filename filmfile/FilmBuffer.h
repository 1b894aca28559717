#pragma once

#include "filmfile/TFilmRecord.h"

// The one record in memory through which every record read from or written
// to the film file passes. It is all zero until the first record is read.
extern TFilmRecord FilmBuffer;
