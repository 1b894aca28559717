/*
 * Keeps one session for the process and hands it out.
 */
#include "filmfile/TFilmSession.h"

namespace {

TFilmSession processSession;

} // namespace

TFilmSession& ProcessFilmSession() {
    return processSession;
}
