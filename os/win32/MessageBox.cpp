#include "os/MessageBox.h"

#include "text/Utf8.h"

#include "SystemCalls.h"

namespace os {

void ShowMessageBox(std::string_view caption, std::string_view text, bool failure) {
    const std::u16string wideCaption = FromUtf8(caption);
    const std::u16string wideText = FromUtf8(text);
    // In front of the Explorer window it was started from, which keeps the
    // focus otherwise; there is nothing to do should it fail to show.
    static_cast<void>(MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wideText.c_str()),
                                  reinterpret_cast<const wchar_t*>(wideCaption.c_str()),
                                  MB_OK | MB_SETFOREGROUND |
                                      (failure ? MB_ICONERROR : MB_ICONINFORMATION)));
}

} // namespace os
