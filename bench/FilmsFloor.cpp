// The floor the film tool's export and import are held to: one pass that
// reads the whole input and writes an output of the given size, in blocks
// of 1 MiB, forced onto the disk at the end when asked, as the tool forces
// what it writes. It does nothing else: no decoding, no CSV, no encoding.
//
//   films_floor INPUT OUTPUT BYTES [--sync]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0)
        return 1;
    unsigned long long left = std::strtoull(argv[3], nullptr, 10);
    const bool sync = argc > 4 && std::strcmp(argv[4], "--sync") == 0;
    std::vector<char> block(1 << 20);
    bool inputLeft = true;
    while (inputLeft || left > 0) {
        ssize_t got = 0;
        if (inputLeft) {
            got = ::read(in, block.data(), block.size());
            if (got < 0)
                return 1;
            inputLeft = got > 0;
        }
        // As much output as input read, or whatever is still owed once the
        // input is done.
        const std::size_t now =
            inputLeft ? std::min<unsigned long long>(left, static_cast<std::size_t>(got))
                      : std::min<unsigned long long>(left, block.size());
        for (std::size_t done = 0; done < now;) {
            const ssize_t put = ::write(out, block.data() + done, now - done);
            if (put <= 0)
                return 1;
            done += static_cast<std::size_t>(put);
        }
        left -= now;
    }
    if (sync && ::fsync(out) != 0)
        return 1;
    return ::close(out) == 0 && ::close(in) == 0 ? 0 : 1;
}
