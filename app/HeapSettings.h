#pragma once
// Heap settings for the whole process, set once at start before anything allocates much.
//
// glibc gives the top of a heap back to the system as soon as more than 128 KiB of it is free, and
// serves every block above a threshold with its own mmap. Frames that build and free a few
// megabytes of scratch (the driver's vertex and command buffers, the renderer's lists) then fault
// the same pages in again every frame. A trim threshold of 64 MiB, 16 MiB of padding on each growth
// and an mmap threshold of 32 MiB keep that memory in the process instead.

#include <malloc.h>

namespace Corvane::Covertake::App {

inline void TuneHeap() {
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace Corvane::Covertake::App
