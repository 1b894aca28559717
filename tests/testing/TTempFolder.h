#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder of the test's own under the system's temporary folder,
// removed with everything in it, read-only files too, when the test ends.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The full name of an entry in the folder, as the user would type it.
    std::u16string Name(const std::string& leaf) const;

private:
    std::filesystem::path path_;
};
