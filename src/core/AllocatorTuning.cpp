#include "core/AllocatorTuning.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void TuneAllocatorForPageDrawing()
{
#if defined(__GLIBC__)
    // A heap of a thread is at most 64 MB: with this pad none shrinks once
    // grown, and memory that was never touched still costs nothing.
    constexpr int kTopPad = 64 * 1024 * 1024;
    mallopt(M_TOP_PAD, kTopPad);
    // Setting the pad stops glibc from raising its mapping threshold as
    // large blocks come and go: without this, every page image of the
    // preview and every compressor buffer would be a fresh mapping, faulted
    // in anew (the threshold is the highest glibc would have raised it to).
    constexpr int kMappingThreshold = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappingThreshold);
#endif
}
