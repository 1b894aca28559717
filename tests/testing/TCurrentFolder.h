/*
 * Remembers the process's current folder, switches to the given one and goes back on destruction,
 * so nested objects must end in reverse order of creation.
 */
#pragma once

#include <filesystem>

// Sets the process's current folder while it lives.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::filesystem::path& folder)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~TCurrentFolder() { std::filesystem::current_path(saved_); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    std::filesystem::path saved_;
};
