// How the C library's allocator treats the large blocks that every image of a run allocates and frees.
#pragma once

// Keeps freed blocks of up to 32 MB in the heap for the next stage, image and row, instead of returning them
// to the system and taking fresh zeroed pages again. Called once at start by the window and the driver.
void KeepLargeBlocksForReuse();

// Makes every thread allocate from the main heap: glibc gives back the free memory at the top of that heap
// only, so this is what lets ReturnKeptBlocks return all that a run kept. For the window, which stays after
// its runs; called at start, before any thread exists.
void AllocateFromTheMainHeap();

// Returns the freed blocks kept for reuse to the system: called when a run has ended, so that an idle window
// holds about what it held before the run.
void ReturnKeptBlocks();
