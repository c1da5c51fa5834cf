#include "common/log/LogLineStore.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Line `i` of a deterministic mix: lengths 0 to 199, content tied to the index.
std::string MixedLine(std::size_t i)
{
    std::string line = std::to_string(i) + ':';
    // Cuts or pads the "index:" prefix to the wanted length: 3 gives "3:d", 201 gives just "2",
    // and every multiple of 200 gives an empty line.
    line.resize(i % 200, static_cast<char>('a' + i % 26));
    return line;
}

TEST(LogLineStore, KeepsEveryLineAcrossChunksAndBlocks)
{
    CLogLineStore store;
    const std::size_t count = 3 * CLogLineStore::kBlockLines + 17; // about 1.2 chunks of text
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string line = MixedLine(i);
        textBytes += line.size();
        store.Append(line, static_cast<std::int64_t>(1'700'000'000'000 + i));
    }
    for (std::size_t i = 0; i < 40 * CLogLineStore::kBlockLines; ++i)
    {
        const std::string line(100, static_cast<char>('A' + i % 26));
        textBytes += line.size();
        store.Append(line, 0);
    }
    ASSERT_GT(textBytes, 2 * CLogLineStore::kChunkBytes);
    ASSERT_EQ(store.Count(), count + 40 * CLogLineStore::kBlockLines);
    EXPECT_EQ(store.TextBytes(), textBytes);
    for (std::size_t i = 0; i < count; ++i)
    {
        ASSERT_EQ(store.Line(i), MixedLine(i)) << "line " << i;
        ASSERT_EQ(store.Time(i), static_cast<std::int64_t>(1'700'000'000'000 + i)) << "line " << i;
    }
    for (std::size_t i = 0; i < 40 * CLogLineStore::kBlockLines; ++i)
    {
        ASSERT_EQ(store.Line(count + i), std::string(100, static_cast<char>('A' + i % 26)));
    }
    // Compact: per line at most 32 bytes beyond its text, plus the one chunk and
    // block that are still filling.
    EXPECT_LE(store.MemoryBytes(), textBytes + 32 * store.Count() + CLogLineStore::kChunkBytes +
                                       CLogLineStore::kBlockLines * 24);

    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.TextBytes(), 0u);
    EXPECT_EQ(store.MemoryBytes(), 0u);
    store.Append("after clearing", 5);
    ASSERT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.Line(0), "after clearing");
    EXPECT_EQ(store.Time(0), 5);
}

TEST(LogLineStore, LinesLongerThanAChunkStandAlone)
{
    CLogLineStore store;
    const std::string huge(3 * CLogLineStore::kChunkBytes + 5, 'x');
    const std::string large(CLogLineStore::kOwnChunkBytes + 1, 'y');
    store.Append("before", 0);
    store.Append(huge, 0);
    // An empty line between two long ones still takes up an index of its own.
    store.Append("", 0);
    store.Append(large, 0);
    store.Append("after", 0);
    ASSERT_EQ(store.Count(), 5u);
    EXPECT_EQ(store.Line(0), "before");
    EXPECT_EQ(store.Line(1), huge);
    EXPECT_TRUE(store.Line(2).empty());
    EXPECT_EQ(store.Line(3), large);
    EXPECT_EQ(store.Line(4), "after");
    // The short lines share one chunk; the long ones take only their own size.
    EXPECT_LE(store.MemoryBytes(), huge.size() + large.size() + CLogLineStore::kChunkBytes +
                                       CLogLineStore::kBlockLines * 24 + 1024);
}

TEST(LogLineStore, EmptyStoreHoldsNothing)
{
    const CLogLineStore store;
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.TextBytes(), 0u);
    EXPECT_EQ(store.MemoryBytes(), 0u);
}

} // namespace
