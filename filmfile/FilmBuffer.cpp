/*
 * Gives the record that the header declares its one definition.
 */
#include "filmfile/FilmBuffer.h"

TFilmRecord FilmBuffer{};
