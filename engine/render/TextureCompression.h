#pragma once
// Block compression of 8-bit images to DXT1 (opaque, 8 bytes per 4x4 block) and DXT5 (with
// alpha, 16 bytes per block), and decoding back to RGBA for checks and for drivers without S3TC.
//
// Images are tightly packed rows in memory order (the engine keeps rows bottom-up, as GL does; the
// codec does not care). Sizes that are not multiples of 4 repeat the last row/column into the
// partial edge blocks. Compression runs block rows in parallel on the shared worker pool; every
// block is encoded on its own, so the bytes are the same whatever the number of threads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Leaves elements default-initialised (for bytes: not cleared), so a buffer that is about to be
// written in full costs no clearing pass. Whoever makes one writes every byte before it is read.
template <typename T>
struct UninitializedAllocator {
    using value_type = T;
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) {}
    T* allocate(std::size_t n) {
        void* p = std::malloc((n == 0 ? 1 : n) * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const UninitializedAllocator<U>&) const { return true; }
};

// Pixel or block storage (see UninitializedAllocator: a new buffer must be written in full).
using ByteBuffer = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

// Large buffers kept for reuse. A capture reads a few megabytes back into a new texture, whose
// pixels the background encoder frees once done. A new heap block of that size comes as fresh pages,
// each faulted in at its first write, and that write is the read-back, inside a frame (about a
// millisecond for 3.5 MB). So the encoder gives its pixels back here, and a new texture of the same
// byte size takes them. Only buffers of at least kPooledMinBytes are kept, at most kPooledBuffers
// (the oldest goes). Any thread.
inline constexpr std::size_t kPooledMinBytes = 1024 * 1024;
inline constexpr int kPooledBuffers = 4;
// A kept buffer of exactly `size` bytes if there is one (its old contents), else a new one.
ByteBuffer TakeByteBuffer(std::size_t size);
void GiveBackByteBuffer(ByteBuffer&& buffer);
// For tests: how many buffers are kept now, and letting them all go.
int PooledByteBuffers();
void DropPooledByteBuffers();

enum class DxtFormat { DXT1, DXT5 };
enum class DxtQuality {
    Fast,  // bounding-box endpoints, one pass: the cheapest, coarser at edges
    Normal,  // stb_dxt's principal-axis fit
    High,    // stb_dxt with its refinement passes
};

// Whether every texel of a compressed image decodes with alpha 255: a DXT5 image whose alpha blocks
// say so (DXT1 answers false, as its three-colour blocks may mean transparent black).
bool DxtIsOpaque(const std::uint8_t* blocks, int width, int height, DxtFormat format);

// Bytes of a compressed image of this size.
std::size_t DxtByteSize(int width, int height, DxtFormat format);

// Compresses `pixels` (bytesPerPixel 3 = RGB or 4 = RGBA) with the encoder `quality` names.
// threads: 0 = every worker of the shared pool, otherwise at most that many.
ByteBuffer CompressDxt(const std::uint8_t* pixels, int width, int height, int bytesPerPixel,
                                      DxtFormat format, DxtQuality quality, int threads = 0);

// Several images compressed in one go (a texture and its mip levels): the block rows of all of them
// are shared out over the pool together, so small levels cost no extra hand-over.
struct DxtSource {
    const std::uint8_t* pixels;
    int width;
    int height;
    DxtQuality quality;
};
std::vector<ByteBuffer> CompressDxtImages(const std::vector<DxtSource>& images, int bytesPerPixel,
                                                         DxtFormat format, int threads = 0);

class WorkerPool;

// The encoder of the smaller mip levels. A photo drawn at under about 70 % of its size shows its
// level 1 (the sampler takes the nearest level), so that level must hold edges as well as level 0
// does: the principal-axis fit keeps a yellow shirt on grey free of block halos where the one-pass
// box fit did not (bench_capture prints both), and costs little more, as all the smaller levels
// together have a third of level 0's pixels.
inline constexpr DxtQuality kMipLevelQuality = DxtQuality::Normal;

// An image and its whole mip chain (each level the 2x2 box filter of the one above, sizes halved
// and rounded down, at least 1), compressed in one hand-out to the pool: level 0 at `quality`, the
// smaller levels at kMipLevelQuality. The levels are built inside the same tasks that compress them,
// so no thread waits for another between levels. Returns the compressed levels from level 0 down.
std::vector<ByteBuffer> CompressDxtWithMipmaps(const std::uint8_t* pixels, int width, int height,
                                                              int bytesPerPixel, DxtFormat format, DxtQuality quality,
                                                              int threads = 0, WorkerPool* pool = nullptr);

// CompressDxtWithMipmaps off the main thread, for work that must not stall a frame: the jobs run one
// after another, in the order given, on a thread of their own that shares each job out over a pool
// of its own (as many threads as usable cores: the job runs between frames, while the rasteriser
// waits for the next one), never the shared pool. The job owns `pixels`. Level 0 comes first, in a
// hand-out of its own, so a texture can be drawn from it while the smaller levels are still encoded.
// The same bytes as CompressDxtWithMipmaps; a failure is rethrown by the futures' get() (both of
// them when level 0 failed).
struct PendingDxtLevels {
    std::future<ByteBuffer> base;                  // level 0
    std::future<std::vector<ByteBuffer>> smaller;  // levels 1 and below, from level 1 down
    // For a thread about to wait for `base`: encodes level 0's rows that nobody has taken yet on
    // that thread, so it works instead of sleeping through them (and sees the end at once when it
    // finishes the last row). The same bytes whoever encodes a row. Empty when there is nothing to do.
    std::function<void()> helpWithBase;
};
PendingDxtLevels CompressDxtWithMipmapsInBackground(ByteBuffer pixels, int width, int height, int bytesPerPixel,
                                                    DxtFormat format, DxtQuality quality);

// Decodes a compressed image into width * height RGBA pixels.
std::vector<std::uint8_t> DecodeDxt(const std::uint8_t* blocks, int width, int height, DxtFormat format);

}  // namespace engine
