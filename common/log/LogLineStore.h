#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Append-only storage of log lines (UTF-8) that stays compact at millions of
// lines: the text goes into large shared chunks and each line costs one small
// entry (with the line's post time), so no append ever moves what is already
// stored.
class CLogLineStore
{
public:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    // A line longer than this gets an allocation of its own, so that the tail a
    // chunk leaves unused stays small against the chunk.
    static constexpr std::size_t kOwnChunkBytes = kChunkBytes / 64;
    static constexpr std::size_t kBlockLines = 4096;

    CLogLineStore() = default;
    CLogLineStore(const CLogLineStore&) = delete;
    CLogLineStore& operator=(const CLogLineStore&) = delete;

    // `msecs`: when the line was posted, in milliseconds since the epoch.
    // Throws std::bad_alloc and then holds what it held before.
    void Append(std::string_view line, std::int64_t msecs);
    // Forgets every line and gives their memory back.
    void Clear();

    std::size_t Count() const { return m_nCount; }
    // Valid while the store lives; index below Count().
    std::string_view Line(std::size_t index) const;
    std::int64_t Time(std::size_t index) const;

    // Bytes of text held, and bytes allocated to hold them and their entries.
    std::size_t TextBytes() const { return m_nTextBytes; }
    std::size_t MemoryBytes() const;

private:
    struct Entry
    {
        const char* text;
        std::size_t size;
        std::int64_t msecs;
    };

    const Entry& At(std::size_t index) const;

    const char* StoreText(std::string_view line);

    std::vector<std::unique_ptr<char[]>> m_vecChunks;
    std::vector<std::unique_ptr<Entry[]>> m_vecBlocks;
    char* m_pFree = nullptr;
    std::size_t m_nFree = 0;
    std::size_t m_nCount = 0;
    std::size_t m_nTextBytes = 0;
    std::size_t m_nChunkBytes = 0;
};
