/*
 * Keeps the text in heap chunks that are never resized, and each line's pointer, length and time
 * in fixed blocks of entries, so a growing vector moves only the owning pointers. An append stores
 * the text first and counts the line last, so an allocation that fails on the way leaves the
 * visible lines as they were. Nothing here locks; calls from several threads must be kept apart by
 * the caller.
 */
#include "common/log/LogLineStore.h"

#include <cstring>

const char* CLogLineStore::StoreText(std::string_view line)
{
    if (line.empty())
    {
        return nullptr;
    }
    if (line.size() > kOwnChunkBytes)
    {
        // The free space of the shared chunk is left alone, so the next short line goes on filling
        // it.
        auto own = std::make_unique_for_overwrite<char[]>(line.size());
        std::memcpy(own.get(), line.data(), line.size());
        m_vecChunks.push_back(std::move(own));
        m_nChunkBytes += line.size();
        return m_vecChunks.back().get();
    }
    if (line.size() > m_nFree)
    {
        m_vecChunks.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
        m_nChunkBytes += kChunkBytes;
        m_pFree = m_vecChunks.back().get();
        m_nFree = kChunkBytes;
    }
    char* text = m_pFree;
    std::memcpy(text, line.data(), line.size());
    m_pFree += line.size();
    m_nFree -= line.size();
    return text;
}

void CLogLineStore::Append(std::string_view line, std::int64_t msecs)
{
    const std::size_t slot = m_nCount % kBlockLines;
    if (slot == 0 && m_nCount / kBlockLines == m_vecBlocks.size())
    {
        m_vecBlocks.push_back(std::make_unique_for_overwrite<Entry[]>(kBlockLines));
    }
    const char* text = StoreText(line);
    m_vecBlocks[m_nCount / kBlockLines][slot] = Entry{text, line.size(), msecs};
    ++m_nCount;
    m_nTextBytes += line.size();
}

void CLogLineStore::Clear()
{
    // Swapping with an empty vector also frees the capacity, which clear() would keep.
    decltype(m_vecChunks)().swap(m_vecChunks);
    decltype(m_vecBlocks)().swap(m_vecBlocks);
    m_pFree = nullptr;
    m_nFree = 0;
    m_nCount = 0;
    m_nTextBytes = 0;
    m_nChunkBytes = 0;
}

const CLogLineStore::Entry& CLogLineStore::At(std::size_t index) const
{
    return m_vecBlocks[index / kBlockLines][index % kBlockLines];
}

std::string_view CLogLineStore::Line(std::size_t index) const
{
    const Entry& entry = At(index);
    return {entry.text, entry.size};
}

std::int64_t CLogLineStore::Time(std::size_t index) const
{
    return At(index).msecs;
}

std::size_t CLogLineStore::MemoryBytes() const
{
    return m_nChunkBytes + m_vecBlocks.size() * kBlockLines * sizeof(Entry) +
           m_vecChunks.capacity() * sizeof(m_vecChunks[0]) +
           m_vecBlocks.capacity() * sizeof(m_vecBlocks[0]);
}
