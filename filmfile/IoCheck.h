#pragma once

class TFilmFile;

// Run after every film-file operation but BindName: a failed operation
// becomes an EInOutError, and the handle's result goes back to ioOk.
void IoCheck(TFilmFile& file);
