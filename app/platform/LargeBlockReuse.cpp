#include "platform/LargeBlockReuse.h"

#include <malloc.h>

namespace {

// Blocks above this are mapped on their own and unmapped when freed; glibc allows at most 32 MB here. Below
// it the buffers of a 12-megapixel photo (its planes, the libjpeg and libde265 buffers) come from the heap.
// Measured on a 15-core machine, the TIFF road on vips_Example1.heic: 42 % fewer page faults (33,000 against
// 57,400) and 11 % less time (medians of 9 paired runs) than glibc's sliding threshold, which starts at
// 128 KB.
constexpr int kMmapThreshold = 32 * 1024 * 1024;
// Free memory at the top of the heap is returned to the system only above this, so that the next image
// finds its pages already there. It is kept only between images; the peak of a large photo is not raised.
constexpr int kTrimThreshold = 256 * 1024 * 1024;

}  // namespace

void KeepLargeBlocksForReuse() {
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

void AllocateFromTheMainHeap() {
    // The heaps of other threads keep their free top whatever malloc_trim is told. With the worker's and the
    // decoding threads' blocks in the main heap, 8 photos of 12 MP leave the idle window 1 MB above what it
    // held before the run instead of 100 MB (31 decoding-thread heaps of 1.6 MB and the worker's of 55 MB);
    // the window's run takes the same time (window benchmark, medians of 6 paired runs). The driver, which
    // ends with its run, keeps a heap per thread: with one heap its JPG road took 4 % longer.
    mallopt(M_ARENA_MAX, 1);
}

void ReturnKeptBlocks() { malloc_trim(0); }
