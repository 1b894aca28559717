/*
 * Prints a result code as its bare number, ioDiskFull as 101.
 */
#include "os/TIoResult.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, TIoResult code) {
    return out << static_cast<int>(code);
}
