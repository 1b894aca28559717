#include "os/Process.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Preparing memory is only a hint to the system: whatever the memory holds,
// however it lies against the pages, stays as it was, and so do its
// neighbours.
TEST(PrepareMemory, LeavesWhatTheMemoryHoldsAsItWas) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5000},
                                   std::size_t{3} << 20}) {
        std::vector<std::uint8_t> memory(size + 64);
        for (std::size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<std::uint8_t>(i * 31 + 7);
        const std::vector<std::uint8_t> before = memory;
        os::PrepareMemory(memory.data() + 13, size);
        EXPECT_EQ(memory, before) << size << " bytes";
    }
}

} // namespace
