#pragma once

#include <cstddef>

// Memory taken from the system in whole pages, for the log queue's blocks: given
// back to the system when freed, not kept by the allocator. Every page is present
// on return, so that the caller pays for the page faults at once.

// `bytes` of zeroed memory, or null when the system has none.
void* AllocatePages(std::size_t bytes);
// Gives back what AllocatePages returned, with the same size; null is ignored.
void FreePages(void* pages, std::size_t bytes);
