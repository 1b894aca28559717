// A built program file as Windows reads it before running a line of it: the
// window started without a console, with its manifest, icon and version
// resource; the film tool a console program with its manifest and version
// resource, and its Send to helper a program without a console, so that
// Explorer flashes none up.
//
//   program_file_check <LICENSE> <program file> window|tool|sendto

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Filled by main before the tests run, since a test body takes no arguments of its own.
std::wstring& ProgramFile() {
    static std::wstring path;
    return path;
}

std::wstring& LicenseFile() {
    static std::wstring path;
    return path;
}

// What each program file must say of itself.
struct TProgramKind {
    // Compared with the Subsystem field of the file's header, by which Windows decides whether the
    // program gets a console.
    WORD subsystem;
    // False only skips the icon check; a file that has an icon passes as well.
    bool icon;
    // Expected in the OriginalFilename resource; the name of the file on disk is not compared.
    const wchar_t* fileName;
    const wchar_t* description;
};

const TProgramKind kWindow{IMAGE_SUBSYSTEM_WINDOWS_GUI, true, L"videoteka.exe",
                           L"Видеотека: каталог фильмов"};
const TProgramKind kTool{IMAGE_SUBSYSTEM_WINDOWS_CUI, false, L"videoteka-films.exe",
                         L"Видеотека: фильмы из файлов фильмов в таблицы CSV и обратно"};
const TProgramKind kSendTo{IMAGE_SUBSYSTEM_WINDOWS_GUI, false, L"videoteka-films-sendto.exe",
                           L"Видеотека: фильмы из Проводника в таблицы CSV и обратно"};

// Returns the pointer by reference, so that main can aim it at another kind.
const TProgramKind*& Kind() {
    static const TProgramKind* kind = &kWindow;
    return kind;
}

// A file that cannot be opened gives an empty vector, which the caller's size check turns into a
// failure.
std::vector<char> ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Follows the headers by hand: e_lfanew in the DOS header is the offset of the NT headers, which
// hold the subsystem. The size is checked before each copy, and the 64-bit layout goes with the
// AMD64 machine expected below.
TEST(ProgramFile, StartsWithAConsoleWindowOnlyIfItIsTheTool) {
    const std::vector<char> bytes = ReadAll(ProgramFile());
    ASSERT_GE(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64));
    IMAGE_NT_HEADERS64 nt;
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, Kind()->subsystem);
}

class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        // Mapped as data only, so none of the program's code runs and its imports are not
        // resolved.
        module_ = LoadLibraryExW(ProgramFile().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp has failed, and then there is no module
        // to free.
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, CarryTheManifestAndTheIcon) {
    // RT_MANIFEST is 24 and RT_GROUP_ICON 14; the headers spell them only narrow.
    EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr);
    if (Kind()->icon) {
        EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr);
    }
}

class ProgramVersion : public testing::Test {
protected:
    void SetUp() override {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(ProgramFile().c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
        // The values looked up later are pointers into this buffer, so it must keep its size and
        // place while they are in use.
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(ProgramFile().c_str(), 0, size, info_.data()));
    }

    // A missing value reads as no text at all, told apart from an empty one.
    std::wstring Value(const wchar_t* name, bool* found = nullptr) {
        // The key names one string table: language 0419, Russian, and code page 04B0, which is
        // 1200, Unicode. Strings stored under another language or code page read as missing.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
        void* text = nullptr;
        UINT length = 0;
        const bool there =
            VerQueryValueW(info_.data(), key.c_str(), &text, &length) && text != nullptr;
        if (found != nullptr)
            *found = there;
        if (!there || length == 0)
            return {};
        // The length counts the closing zero, which is dropped here: "Видеотека" is reported as 10
        // and kept as 9 characters.
        return std::wstring(static_cast<const wchar_t*>(text), length - 1);
    }

    std::vector<char> info_;
};

TEST_F(ProgramVersion, NamesTheProductInRussianWithTheProjectVersion) {
    EXPECT_EQ(Value(L"ProductName"), L"Видеотека");
    EXPECT_EQ(Value(L"FileDescription"), Kind()->description);
    // The empty wide literal joins with the macro's literal and makes the whole wide, so the macro
    // must be a string literal.
    EXPECT_EQ(Value(L"FileVersion"), L"" VIDEOTEKA_VERSION);
    EXPECT_EQ(Value(L"ProductVersion"), L"" VIDEOTEKA_VERSION);
    EXPECT_EQ(Value(L"OriginalFilename"), Kind()->fileName);

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\", &fixed, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    // MAKELONG takes the low word first, so the major number lands in the high word: 2.5 would be
    // 0x00020005.
    EXPECT_EQ(numbers->dwFileVersionMS,
              static_cast<DWORD>(MAKELONG(VIDEOTEKA_VERSION_MINOR, VIDEOTEKA_VERSION_MAJOR)));
    EXPECT_EQ(numbers->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The licence's "Copyright (c) YEAR HOLDER" line, and its holder.
struct TCopyright {
    std::wstring line;
    std::wstring holder;
};

TCopyright CopyrightOfLicense() {
    std::ifstream in(LicenseFile().c_str());
    std::string line;
    while (std::getline(in, line)) {
        // Matches only at the very start of a line, and the first such line is the one used.
        if (line.rfind("Copyright (c) ", 0) != 0)
            continue;
        std::wstring wide(line.size(), L'\0');
        // UTF-16 never needs more units than UTF-8 has bytes, so the line's size is room enough;
        // the result is then cut to the count written.
        wide.resize(static_cast<std::size_t>(
            MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                                static_cast<int>(wide.size()))));
        const std::size_t year = wide.find_first_of(L"0123456789");
        const std::size_t holder = wide.find(L' ', year);
        return {wide, holder == std::wstring::npos ? std::wstring() : wide.substr(holder + 1)};
    }
    return {};
}

TEST_F(ProgramVersion, CarriesTheLicencesCopyrightAndItsHolderAsTheCompany) {
    const TCopyright copyright = CopyrightOfLicense();
    ASSERT_FALSE(copyright.holder.empty()) << "no copyright line in the licence";
    EXPECT_EQ(Value(L"LegalCopyright"), copyright.line);
    EXPECT_EQ(Value(L"CompanyName"), copyright.holder);
}

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    int count = 0;
    // The wide command line is taken because argv is narrow and could lose characters of a path.
    // It still holds any GoogleTest flags, so the three arguments are counted from the end and
    // flags must come before them.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring kind = arguments != nullptr && count >= 4 ? arguments[count - 1] : L"";
    if (kind != L"window" && kind != L"tool" && kind != L"sendto") {
        std::fprintf(stderr,
                     "usage: program_file_check <LICENSE> <program file> window|tool|sendto\n");
        return 2;
    }
    LicenseFile() = arguments[count - 3];
    ProgramFile() = arguments[count - 2];
    Kind() = kind == L"tool" ? &kTool : kind == L"sendto" ? &kSendTo : &kWindow;
    // The paths have been copied into strings and Kind points at a constant, so nothing refers to
    // the argument block any more.
    LocalFree(arguments);
    return RUN_ALL_TESTS();
}
