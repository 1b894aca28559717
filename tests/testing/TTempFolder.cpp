/*
 * Creates a randomly named folder for a test and deletes it, with its contents, on destruction.
 */
#include "tests/testing/TTempFolder.h"

#include <random>
#include <system_error>

TTempFolder::TTempFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        path_ =
            std::filesystem::temp_directory_path() / ("videoteka-test-" + std::to_string(random()));
        // False means that the name is already taken, so the loop draws another number; other
        // failures throw and end it.
        if (std::filesystem::create_directory(path_))
            return;
    }
}

TTempFolder::~TTempFolder() {
    // Windows will not delete a read-only file.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

// Only joins the names: the entry need not exist.
std::u16string TTempFolder::Name(const std::string& leaf) const {
    return (path_ / leaf).u16string();
}
