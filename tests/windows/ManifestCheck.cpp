// The program's manifest as Windows finds it: resource 1 of type
// RT_MANIFEST in the .exe, built from the same .rc as the program.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cwctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string ManifestResource() {
    // RT_MANIFEST is 24; the header spells it only in the narrow form.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (found == nullptr)
        return {};
    const HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        return {};
    return std::string(static_cast<const char*>(data), size);
}

struct TElement {
    std::size_t position;
    std::map<std::string, std::string> attributes;
};

// Every <name .../> or <name ...> element with its attributes; enough for a
// manifest, which has no comments or entities in the places looked at.
std::vector<TElement> Elements(const std::string& xml, const std::string& name) {
    std::vector<TElement> found;
    const std::regex element("<" + name + R"(\b([^>]*)>)");
    const std::regex attribute(R"re(([\w:]+)\s*=\s*"([^"]*)")re");
    for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e) {
        TElement el{static_cast<std::size_t>(e->position()), {}};
        const std::string inside = (*e)[1];
        for (std::sregex_iterator a(inside.begin(), inside.end(), attribute); a != end; ++a)
            el.attributes[(*a)[1]] = (*a)[2];
        found.push_back(el);
    }
    return found;
}

class Manifest : public testing::Test {
protected:
    void SetUp() override {
        xml_ = ManifestResource();
        ASSERT_FALSE(xml_.empty()) << "no RT_MANIFEST resource 1 in the program";
    }
    std::string xml_;
};

TEST_F(Manifest, DependsOnCommonControls6) {
    const std::size_t begin = xml_.find("<dependentAssembly>");
    const std::size_t end = xml_.find("</dependentAssembly>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);

    int found = 0;
    for (const TElement& e : Elements(xml_, "assemblyIdentity")) {
        if (e.attributes.count("name") == 0 ||
            e.attributes.at("name") != "Microsoft.Windows.Common-Controls")
            continue;
        ++found;
        EXPECT_GT(e.position, begin);
        EXPECT_LT(e.position, end);
        const std::map<std::string, std::string> want = {
            {"name", "Microsoft.Windows.Common-Controls"},
            {"type", "win32"},
            {"version", "6.0.0.0"},
            {"processorArchitecture", "*"},
            {"publicKeyToken", "6595b64144ccf1df"},
            {"language", "*"},
        };
        EXPECT_EQ(e.attributes, want);
    }
    EXPECT_EQ(found, 1);
}

TEST_F(Manifest, AsksForNoElevation) {
    const std::vector<TElement> levels = Elements(xml_, "requestedExecutionLevel");
    ASSERT_EQ(levels.size(), 1u);
    const std::map<std::string, std::string> want = {{"level", "asInvoker"}, {"uiAccess", "false"}};
    EXPECT_EQ(levels[0].attributes, want);
}

// The loader read the manifest when it started the process: comctl32.dll is
// redirected to the side-by-side Common Controls 6.0 and comes from there.
// (Wine's copy reports 5 from DllGetVersion whichever one is loaded, so the
// check goes by where it came from.)
TEST(ManifestAtStartUp, LoadsCommonControls6) {
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         L"comctl32.dll", &redirection));

    const HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    wchar_t path[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(comctl, path, MAX_PATH), 0u);
    std::wstring lower(path);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_NE(lower.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
              std::wstring::npos)
        << "comctl32.dll came from elsewhere";
    FreeLibrary(comctl);
}

} // namespace
