/*
 * Swaps the process's standard input or output for a file or the reading end of a pipe, and puts
 * the saved original back on destruction. On Windows the standard handle itself is replaced;
 * elsewhere the descriptor keeps its number and dup2 changes what it refers to. pipeWriter_ stays
 * -1 unless a pipe was made.
 */
#include "tests/testing/TRedirectedStream.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The C++ and C streams are both flushed, so that text still buffered goes to whatever standard
// output is at that moment.
void FlushStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
}

} // namespace

#ifdef _WIN32

namespace {

DWORD StdId(TRedirectedStream::TStream stream) {
    return stream == TRedirectedStream::TStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE;
}

} // namespace

TRedirectedStream::TRedirectedStream(TStream stream, const std::filesystem::path& file)
    : stream_(stream) {
    FlushStandardOutput();
    const HANDLE h =
        CreateFileW(file.wstring().c_str(), stream == TStream::Input ? GENERIC_READ : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // A constructor that throws gets no destructor call, so this check comes before the standard
    // handle is touched.
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open the stream's replacement");
    saved_ = reinterpret_cast<std::intptr_t>(GetStdHandle(StdId(stream)));
    replacement_ = reinterpret_cast<std::intptr_t>(h);
    SetStdHandle(StdId(stream), h);
}

TRedirectedStream::TRedirectedStream(TStream stream, const std::vector<std::uint8_t>& pipeBytes)
    : stream_(stream) {
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    // Nobody reads while the constructor writes, so the bytes must fit the pipe's buffer or the
    // write would wait for ever.
    if (!CreatePipe(&reader, &writer, nullptr, 65536))
        throw std::runtime_error("cannot make a pipe");
    DWORD written = 0;
    WriteFile(writer, pipeBytes.data(), static_cast<DWORD>(pipeBytes.size()), &written, nullptr);
    saved_ = reinterpret_cast<std::intptr_t>(GetStdHandle(StdId(stream)));
    replacement_ = reinterpret_cast<std::intptr_t>(reader);
    pipeWriter_ = reinterpret_cast<std::intptr_t>(writer);
    SetStdHandle(StdId(stream), reader);
}

TRedirectedStream::~TRedirectedStream() {
    // The original goes back first, so that the standard handle does not name a closed one.
    SetStdHandle(StdId(stream_), reinterpret_cast<HANDLE>(saved_));
    CloseHandle(reinterpret_cast<HANDLE>(replacement_));
    if (pipeWriter_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(pipeWriter_));
}

std::filesystem::path TRedirectedStream::NullDevice() {
    return "NUL";
}

#else

namespace {

int StdFd(TRedirectedStream::TStream stream) {
    return stream == TRedirectedStream::TStream::Input ? STDIN_FILENO : STDOUT_FILENO;
}

} // namespace

TRedirectedStream::TRedirectedStream(TStream stream, const std::filesystem::path& file)
    : stream_(stream) {
    FlushStandardOutput();
    const int fd = ::open(file.c_str(), stream == TStream::Input ? O_RDONLY : O_WRONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open the stream's replacement");
    // dup keeps the original open under another number; once dup2 has copied fd over the standard
    // descriptor, fd itself is no longer needed.
    saved_ = ::dup(StdFd(stream));
    ::dup2(fd, StdFd(stream));
    ::close(fd);
}

TRedirectedStream::TRedirectedStream(TStream stream, const std::vector<std::uint8_t>& pipeBytes)
    : stream_(stream) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("cannot make a pipe");
    if (::write(ends[1], pipeBytes.data(), pipeBytes.size()) !=
        static_cast<ssize_t>(pipeBytes.size()))
        throw std::runtime_error("cannot fill the pipe");
    saved_ = ::dup(StdFd(stream));
    ::dup2(ends[0], StdFd(stream));
    ::close(ends[0]);
    pipeWriter_ = ends[1];
}

TRedirectedStream::~TRedirectedStream() {
    // Flushed while the replacement is still in place; otherwise output buffered during the test
    // would end up in the original.
    if (stream_ == TStream::Output)
        FlushStandardOutput();
    ::dup2(static_cast<int>(saved_), StdFd(stream_));
    ::close(static_cast<int>(saved_));
    if (pipeWriter_ != -1)
        ::close(static_cast<int>(pipeWriter_));
}

std::filesystem::path TRedirectedStream::NullDevice() {
    return "/dev/null";
}

#endif
