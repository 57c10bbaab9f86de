#pragma once
// Heap settings for the whole process, set once at start before anything allocates much.
//
// glibc gives the top of a heap back to the system as soon as more than 128 KiB of it is free, and
// serves every block above a threshold with its own mmap. Frames that build and free a few
// megabytes of scratch (the driver's vertex and command buffers, the renderer's lists) then fault
// the same pages in again every frame. A trim threshold of 64 MiB, 16 MiB of padding on each growth
// and an mmap threshold of 32 MiB keep that memory in the process instead.

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace Corvane::Covertake::App {

inline void TuneHeap() {
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

// Start-up faults in tens of megabytes of fresh heap (the scene's pictures, the driver's copies of
// them and its framebuffers), one 4 KiB page at a time, and those faults contend for the address
// space's locks with the driver's threads. This grows the heap once by `bytes` plus TuneHeap's top pad
// (about 46 MiB in all, kept: below the trim threshold) and asks for transparent huge pages over it, so
// most of those pages come 2 MiB at a time. Only advice: where the system gives no huge pages nothing
// changes. `bytes` must stay below the mmap threshold (a larger block would be mapped on its own, not
// taken from the heap). Measured: 30 MiB beat 14 MiB and none. Call after TuneHeap, before anything
// allocates much. The frame benchmarks call TuneHeap alone; bench_startup measures a bare process with
// both beside the plain one.
inline void HugePagesForHeap(std::size_t bytes = 30 * 1024 * 1024) {
    const auto begin = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* growth = std::malloc(bytes);  // below the mmap threshold: served from the heap's top
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(growth);
    constexpr std::uintptr_t kHuge = 2 * 1024 * 1024;
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = end & ~(kHuge - 1);
    if (growth && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace Corvane::Covertake::App
