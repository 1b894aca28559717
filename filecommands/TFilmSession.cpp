/*
 * Keeps one session at namespace scope; every call returns that same object.
 */
#include "filecommands/TFilmSession.h"

namespace {

TFilmSession processSession;

} // namespace

TFilmSession& ProcessFilmSession() {
    return processSession;
}
