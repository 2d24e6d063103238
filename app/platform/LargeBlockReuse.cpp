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
