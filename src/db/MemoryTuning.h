#pragma once

#include <malloc.h>

namespace calvora {

// Reopening a list frees one snapshot and builds the next of the same size. With
// glibc's defaults the large blocks go back to the kernel and every reopen pays for
// page faults again, which costs more than reading the rows. Keeping them doubles the
// speed of a reopen at the price of holding on to memory the program uses anyway.
inline void TuneMemoryAllocator()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace calvora
