#include "common/platform/PageMemory.h"

#include <windows.h>

void* AllocatePages(std::size_t bytes)
{
    void* pages = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages)
    {
        return nullptr;
    }
    // Committed pages appear only when first touched: touch each one now.
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    volatile char* const bytesOf = static_cast<volatile char*>(pages);
    for (std::size_t offset = 0; offset < bytes; offset += system.dwPageSize)
    {
        bytesOf[offset] = 0;
    }
    return pages;
}

void FreePages(void* pages, std::size_t)
{
    if (pages)
    {
        VirtualFree(pages, 0, MEM_RELEASE);
    }
}
