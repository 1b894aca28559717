// Writes down what another program's window shows: the class and text of
// every control in the shown top-level windows whose title holds the given
// text (an installer's title changes with the user's language and from page
// to page), as
// Windows gives them to any program that asks (WM_GETTEXT, which Windows
// carries across processes). The installer test reads its pages with it.
//
//   window_texts <text of the title> <output file>
//
// The output is UTF-8: one control after another, each its class, a unit
// separator (0x1F) and its text, ended by a record separator (0x1E).

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

// A hung window must not hang the test: each question has a time limit.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

struct TSearch {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTitled(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TSearch*>(data);
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    if (IsWindowVisible(window) &&
        std::wstring_view(title).find(search->title) != std::wstring_view::npos)
        search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectControl(HWND window, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

} // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 3) {
        std::fprintf(stderr, "usage: window_texts <text of the title> <output file>\n");
        return 2;
    }
    TSearch search{arguments[1], {}};
    EnumWindows(CollectTitled, reinterpret_cast<LPARAM>(&search));
    if (search.found.empty())
        return 3;

    std::string out;
    for (HWND top : search.found) {
        std::vector<HWND> controls;
        EnumChildWindows(top, CollectControl, reinterpret_cast<LPARAM>(&controls));
        for (HWND control : controls)
            out += Utf8(ClassOf(control)) + '\x1f' + Utf8(TextOf(control)) + '\x1e';
    }
    FILE* file = _wfopen(arguments[2], L"wb");
    if (file == nullptr)
        return 4;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written ? 0 : 5;
}
