#pragma once

// What the fuzzers share. A fuzzer reports a finding by stopping, so a check
// that fails aborts, and libFuzzer keeps the input that did it.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

inline void Check(bool holds) {
    if (!holds)
        std::abort();
}

// A folder of the fuzzer's own in the temporary folder, used over and over
// and removed with what it holds when the fuzzer ends; the process number in
// its name keeps fuzzers run side by side apart.
class TFuzzFolder {
public:
    explicit TFuzzFolder(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() /
                  (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~TFuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TFuzzFolder(const TFuzzFolder&) = delete;
    TFuzzFolder& operator=(const TFuzzFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }

private:
    std::filesystem::path folder_;
};

inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const std::uint8_t* data,
                     std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
