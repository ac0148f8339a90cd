#pragma once

// Tunes the C library's allocator for drawing many pages: the PDF engine
// allocates and frees a compressor's quarter megabyte for every page, and
// the allocator's default gave that memory back to the system each time
// only to fault it in again (a tenth of a run's time went to the kernel).
// Keeping a pad at the top of each heap, and large blocks in the heaps,
// ends that churn. Call it first
// thing in main(); a no-op where the allocator is not glibc's.
void TuneAllocatorForPageDrawing();
