// The program file's icon as Explorer and the taskbar find it: the first
// icon group in the .exe, built from the same .rc as the program.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
    // Named groups would sort before numbered ones; this one must be numbered.
    reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(
        IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0);
    return TRUE;
}

TEST(ProgramIcon, IsTheFirstIconGroupAndHoldsEverySize) {
    std::vector<ULONG_PTR> groups;
    EnumResourceNamesW(nullptr, MAKEINTRESOURCEW(14), CollectName,
                       reinterpret_cast<LONG_PTR>(&groups));
    ASSERT_EQ(groups, std::vector<ULONG_PTR>{1}) << "icon groups in the program";

    // RT_GROUP_ICON (14): a 6-byte header, then 14 bytes for each picture.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
    ASSERT_NE(found, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(data, nullptr);
    const DWORD size = SizeofResource(nullptr, found);
    ASSERT_GE(size, 6u);
    std::uint16_t count = 0;
    std::memcpy(&count, data + 4, sizeof count);
    ASSERT_EQ(size, 6u + 14u * count);

    std::set<int> sizes;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + 6 + 14 * i;
        EXPECT_EQ(entry[0], entry[1]) << "picture " << i << " is square";
        std::uint16_t bits = 0;
        std::memcpy(&bits, entry + 6, sizeof bits);
        EXPECT_EQ(bits, 32) << "picture " << i << " has an alpha channel";
        sizes.insert(entry[0] == 0 ? 256 : entry[0]);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
}

class ProgramIconLoads : public testing::TestWithParam<int> {};

TEST_P(ProgramIconLoads, InTheSizeAskedFor) {
    const int size = GetParam();
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    EXPECT_NE(GetObjectW(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

// The title bar, the taskbar, Explorer's large icons and its largest view.
INSTANTIATE_TEST_SUITE_P(Sizes, ProgramIconLoads, testing::Values(16, 32, 48, 256));

} // namespace
