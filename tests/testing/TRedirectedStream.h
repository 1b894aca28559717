#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Puts a file, the null device or a pipe in the place of the process's
// standard input or output while the test runs, and the original back
// afterwards.
class TRedirectedStream {
public:
    enum class TStream { Input, Output };

    // A file that exists: read from for the input, written over for the output.
    TRedirectedStream(TStream stream, const std::filesystem::path& file);
    // A pipe holding these bytes whose writing end stays open, so that
    // reading past them would wait for ever.
    TRedirectedStream(TStream stream, const std::vector<std::uint8_t>& pipeBytes);
    ~TRedirectedStream();
    TRedirectedStream(const TRedirectedStream&) = delete;
    TRedirectedStream& operator=(const TRedirectedStream&) = delete;

    static std::filesystem::path NullDevice();

private:
    TStream stream_;
    std::intptr_t saved_ = -1;
    std::intptr_t replacement_ = -1;
    std::intptr_t pipeWriter_ = -1;
};
