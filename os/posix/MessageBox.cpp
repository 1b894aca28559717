#include "os/MessageBox.h"

#include "os/Files.h"

#include <string>

namespace os {

void ShowMessageBox(std::string_view caption, std::string_view text, bool) {
    // Said where a failure to say it cannot be said either.
    static_cast<void>(
        WriteText(StandardError(), std::string(caption) + ": " + std::string(text) + "\n"));
}

} // namespace os
