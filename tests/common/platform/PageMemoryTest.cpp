/*
 * Checks that page memory comes zeroed and writable from end to end, and that freeing null is
 * accepted.
 */
#include "common/platform/PageMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

TEST(PageMemory, GivesZeroedWritablePagesAndTakesThemBack)
{
    constexpr std::size_t kBytes = 256 * 1024;
    auto* pages = static_cast<unsigned char*>(AllocatePages(kBytes));
    ASSERT_NE(pages, nullptr);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < kBytes; ++i)
    {
        nonZero += pages[i] != 0;
    }
    EXPECT_EQ(nonZero, 0u);
    pages[0] = 1;
    pages[kBytes - 1] = 2;
    EXPECT_EQ(pages[0] + pages[kBytes - 1], 3);
    FreePages(pages, kBytes);
    FreePages(nullptr, kBytes);
}

TEST(PageMemory, MoreThanTheAddressSpaceHoldsGivesNull)
{
    // On 4 KiB pages this is a whole number of pages, so rounding the size up cannot wrap it to a
    // small one.
    EXPECT_EQ(AllocatePages(SIZE_MAX - 4095), nullptr);
}
