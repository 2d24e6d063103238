// How the C library's allocator treats the large blocks that every image of a run allocates and frees.
#pragma once

// Keeps freed blocks of up to 32 MB in the heap for the next stage, image and row, instead of returning them
// to the system and taking fresh zeroed pages again. Called once at start by the window and the driver.
void KeepLargeBlocksForReuse();
