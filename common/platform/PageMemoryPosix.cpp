#include "common/platform/PageMemory.h"

#include <sys/mman.h>

void* AllocatePages(std::size_t bytes)
{
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

void FreePages(void* pages, std::size_t bytes)
{
    if (pages)
    {
        munmap(pages, bytes);
    }
}
