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
#include <vector>

namespace engine {

enum class DxtFormat { DXT1, DXT5 };

// Bytes of a compressed image of this size.
std::size_t DxtByteSize(int width, int height, DxtFormat format);

// Compresses `pixels` (bytesPerPixel 3 = RGB or 4 = RGBA). highQuality runs stb_dxt's refinement
// pass. threads: 0 = every worker of the shared pool, otherwise at most that many.
std::vector<std::uint8_t> CompressDxt(const std::uint8_t* pixels, int width, int height, int bytesPerPixel,
                                      DxtFormat format, bool highQuality, int threads = 0);

// Several images compressed in one go (a texture and its mip levels): the block rows of all of them
// are shared out over the pool together, so small levels cost no extra hand-over.
enum class DxtQuality {
    Fast,  // bounding-box endpoints, one pass: for mip levels, seen only when minified
    Normal,  // stb_dxt's principal-axis fit
    High,    // stb_dxt with its refinement passes
};
struct DxtSource {
    const std::uint8_t* pixels;
    int width;
    int height;
    DxtQuality quality;
};
std::vector<std::vector<std::uint8_t>> CompressDxtImages(const std::vector<DxtSource>& images, int bytesPerPixel,
                                                         DxtFormat format, int threads = 0);

// Decodes a compressed image into width * height RGBA pixels.
std::vector<std::uint8_t> DecodeDxt(const std::uint8_t* blocks, int width, int height, DxtFormat format);

}  // namespace engine
