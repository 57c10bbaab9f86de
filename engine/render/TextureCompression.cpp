#include "engine/render/TextureCompression.h"

#include <stb/stb_dxt.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <memory>
#include <thread>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/render/WorkerPool.h"

namespace engine {
namespace {
int BlockBytes(DxtFormat format) { return format == DxtFormat::DXT1 ? 8 : 16; }

// The encoders' checks of what they are given (std::invalid_argument).
void RequireImageSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("CompressDxt: invalid image size " + std::to_string(width) + "x" + std::to_string(height));
    }
}
void RequireRgbOrRgba(int bytesPerPixel) {
    if (bytesPerPixel != 3 && bytesPerPixel != 4) {
        throw std::invalid_argument("CompressDxt: " + std::to_string(bytesPerPixel) + " bytes per pixel is not RGB or RGBA");
    }
}

// Widens each field by copying its top bits into the freed low bits, so the ends of the range stay
// exact: 5-bit 31 gives 248 | 7 = 255 and 0 stays 0, while 16 gives 128 | 4 = 132.
void Rgb565ToRgb(std::uint16_t c, std::uint8_t* out) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
    out[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
}

// Colour part of a block (both formats); DXT1 blocks use the 3-colour mode when c0 <= c1.
void DecodeColorBlock(const std::uint8_t* block, DxtFormat format, std::uint8_t out[16][4]) {
    // A DXT5 colour block is read as four colours whatever the order of its endpoints, since its
    // transparency lives in the separate alpha block.
    const bool allowThreeColor = format == DxtFormat::DXT1;
    const std::uint16_t c0 = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
    const std::uint16_t c1 = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
    std::uint8_t palette[4][4] = {};
    Rgb565ToRgb(c0, palette[0]);
    Rgb565ToRgb(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    if (c0 > c1 || !allowThreeColor) {
        for (int ch = 0; ch < 3; ++ch) {
            // The division truncates: endpoints 255 and 0 give 170 here and 85 for the next entry.
            palette[2][ch] = static_cast<std::uint8_t>((2 * palette[0][ch] + palette[1][ch]) / 3);
            palette[3][ch] = static_cast<std::uint8_t>((palette[0][ch] + 2 * palette[1][ch]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int ch = 0; ch < 3; ++ch) palette[2][ch] = static_cast<std::uint8_t>((palette[0][ch] + palette[1][ch]) / 2);
        palette[2][3] = 255;
        // In three-colour mode index 3 means transparent black, the only way a DXT1 pixel decodes
        // to alpha 0.
        palette[3][0] = palette[3][1] = palette[3][2] = palette[3][3] = 0;
    }
    // Pixel 0 sits in the lowest two bits and pixel 15 in the highest. The last byte is widened to
    // unsigned first, because shifting it by 24 as an int could reach the sign bit.
    const std::uint32_t bits = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i) std::memcpy(out[i], palette[(bits >> (2 * i)) & 3], 4);
}

// Writes only the alpha byte of each pixel, so it has to run after DecodeColorBlock, which fills
// all four bytes and would overwrite the result.
void DecodeAlphaBlock(const std::uint8_t* block, std::uint8_t out[16][4]) {
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    // The order of the endpoints selects the palette. With a0 = 255 and a1 = 0 the six steps
    // between run from 6 * 255 / 7 = 218 down to 255 / 7 = 36.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        // Equal endpoints land here too: entries 0 to 5 then all hold the same value, and 6 and 7
        // still give exact 0 and 255.
        for (int i = 1; i < 5; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t bits = 0;
    // The sixteen 3-bit indices fill 48 bits and some straddle two bytes, so they are joined into
    // one integer before being picked apart.
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i][3] = static_cast<std::uint8_t>(palette[(bits >> (3 * i)) & 7]);
}
}  // namespace

bool DxtIsOpaque(const std::uint8_t* blocks, int width, int height, DxtFormat format) {
    if (format == DxtFormat::DXT1) return false;  // its three-colour blocks may hold transparent texels
    const std::size_t count = static_cast<std::size_t>((width + 3) / 4) * static_cast<std::size_t>((height + 3) / 4);
    std::uint8_t decoded[16][4];
    for (std::size_t b = 0; b < count; ++b) {
        const std::uint8_t* block = blocks + b * 16;
        if (block[0] == 255 && block[1] == 255) continue;  // both ends opaque: so is every texel
        DecodeAlphaBlock(block, decoded);
        for (const auto& texel : decoded) {
            if (texel[3] != 255) return false;
        }
    }
    return true;
}

// Partial blocks at the right and bottom count as whole ones: a 5x5 image takes 2x2 blocks, 32
// bytes as DXT1 and 64 as DXT5. The encoders size their output with this, and their row offsets
// use the same rounding.
std::size_t DxtByteSize(int width, int height, DxtFormat format) {
    const std::size_t bw = static_cast<std::size_t>((width + 3) / 4);
    const std::size_t bh = static_cast<std::size_t>((height + 3) / 4);
    return bw * bh * static_cast<std::size_t>(BlockBytes(format));
}

namespace {
// One-pass encoder: endpoints from the block's colour bounding box (inset a little, as the box
// corners are rarely hit), indices by projection onto the box diagonal. Alpha likewise from its
// range. Several times faster than the principal-axis fit and good enough for minified levels.
void FastColorBlock(const std::uint8_t* block, std::uint8_t* dest) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], int(block[i * 4 + c]));
            hi[c] = std::max(hi[c], int(block[i * 4 + c]));
        }
    }
    for (int c = 0; c < 3; ++c) {
        const int inset = (hi[c] - lo[c]) >> 4;
        lo[c] += inset;
        hi[c] -= inset;
    }
    // The box has four diagonals; the colours lie along the one their channels agree on. A channel
    // that falls while the widest one rises (a yellow shirt on grey: red and green up, blue down) takes
    // its low end at the high endpoint, else both endpoints are colours the block does not have and
    // every pixel of an edge block turns to a blend of them.
    int axis = 0;
    for (int c = 1; c < 3; ++c) {
        if (hi[c] - lo[c] > hi[axis] - lo[axis]) axis = c;
    }
    int mean[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) mean[c] += block[i * 4 + c];
    }
    int covariance[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        const int a = block[i * 4 + axis] * 16 - mean[axis];
        for (int c = 0; c < 3; ++c) covariance[c] += a * (block[i * 4 + c] * 16 - mean[c]);
    }
    for (int c = 0; c < 3; ++c) {
        if (covariance[c] < 0) std::swap(lo[c], hi[c]);
    }
    auto pack = [](const int* rgb) {
        return static_cast<std::uint16_t>(((rgb[0] * 31 + 127) / 255) << 11 | ((rgb[1] * 63 + 127) / 255) << 5 |
                                          ((rgb[2] * 31 + 127) / 255));
    };
    std::uint16_t c0 = pack(hi), c1 = pack(lo);
    std::uint32_t indices = 0;
    if (c0 == c1) {
        indices = 0;  // one colour: every pixel takes c0
    } else {
        if (c0 < c1) {
            std::swap(c0, c1);
            std::swap(lo, hi);
        }
        // Palette order: 0 = c0 (hi), 1 = c1 (lo), 2 = 2/3 hi + 1/3 lo, 3 = 1/3 hi + 2/3 lo.
        const int d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
        const int dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        static constexpr std::uint32_t kOrder[4] = {1, 3, 2, 0};
        const float scale = dd > 0 ? 3.0f / static_cast<float>(dd) : 0.0f;
        const int base = lo[0] * d[0] + lo[1] * d[1] + lo[2] * d[2];
        for (int i = 0; i < 16; ++i) {
            const int dot = block[i * 4] * d[0] + block[i * 4 + 1] * d[1] + block[i * 4 + 2] * d[2] - base;
            const int step = std::clamp(static_cast<int>(static_cast<float>(dot) * scale + 0.5f), 0, 3);
            indices |= kOrder[step] << (2 * i);
        }
    }
    dest[0] = static_cast<std::uint8_t>(c0);
    dest[1] = static_cast<std::uint8_t>(c0 >> 8);
    dest[2] = static_cast<std::uint8_t>(c1);
    dest[3] = static_cast<std::uint8_t>(c1 >> 8);
    for (int i = 0; i < 4; ++i) dest[4 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
}

// Unlike the colour box, the alpha range is not inset, so the lowest and highest alpha in a block
// survive exactly; a block with both 0 and 255 keeps fully clear and fully opaque pixels.
void FastAlphaBlock(const std::uint8_t* block, std::uint8_t* dest) {
    int lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i) {
        lo = std::min(lo, int(block[i * 4 + 3]));
        hi = std::max(hi, int(block[i * 4 + 3]));
    }
    dest[0] = static_cast<std::uint8_t>(hi);
    dest[1] = static_cast<std::uint8_t>(lo);
    std::uint64_t bits = 0;
    // A block of constant alpha keeps all indices at 0, which is a0 in either palette mode, and
    // skips the division by a zero range.
    if (hi > lo) {
        // Eight-value mode (a0 > a1): index 0 = a0, 1 = a1, 2..7 step from a0 toward a1.
        static constexpr std::uint64_t kOrder[8] = {1, 7, 6, 5, 4, 3, 2, 0};
        const float scale = 7.0f / static_cast<float>(hi - lo);
        for (int i = 0; i < 16; ++i) {
            // Rounds to the nearest seventh of the range, counted up from lo. For a range of 0 to
            // 255, alpha 100 gives 2.75, so step 3 and index 5, which decodes to 3 * 255 / 7 =
            // 109.
            const int step = std::clamp(static_cast<int>(static_cast<float>(block[i * 4 + 3] - lo) * scale + 0.5f), 0, 7);
            bits |= kOrder[step] << (3 * i);
        }
    }
    for (int i = 0; i < 6; ++i) dest[2 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Encodes block row `by`. `dest` is the start of that row's own output, not of the image, and
// exactly blocksWide * blockBytes bytes are written there. It reads pixel rows by * 4 to by * 4 +
// 3 and nothing else, which lets a mip task encode a row as soon as its own four pixel rows exist.
void CompressBlockRow(const DxtSource& image, int bytesPerPixel, DxtFormat format, int by, std::uint8_t* dest) {
    const int blocksWide = (image.width + 3) / 4;
    const int blockBytes = BlockBytes(format);
    const int alpha = format == DxtFormat::DXT5 ? 1 : 0;
    const int mode = image.quality == DxtQuality::High ? STB_DXT_HIGHQUAL : STB_DXT_NORMAL;
    const bool fast = image.quality == DxtQuality::Fast;
    const std::size_t stride = static_cast<std::size_t>(image.width) * bytesPerPixel;
    std::uint8_t block[64];
    for (int bx = 0; bx < blocksWide; ++bx) {
        for (int y = 0; y < 4; ++y) {
            // Rows past the bottom repeat the last one, so no read leaves the image: at height 6,
            // block row 1 takes rows 4, 5, 5, 5.
            const int sy = std::min(by * 4 + y, image.height - 1);
            const std::uint8_t* row = image.pixels + static_cast<std::size_t>(sy) * stride;
            const int x0 = bx * 4;
            // RGBA pixels already have the layout of the block buffer, so four of them are copied
            // at once when all lie inside the row. RGB input and the partial block at the right
            // edge take the loop below.
            if (bytesPerPixel == 4 && x0 + 4 <= image.width) {
                std::memcpy(block + y * 16, row + static_cast<std::size_t>(x0) * 4, 16);
                continue;
            }
            for (int x = 0; x < 4; ++x) {
                const int sx = std::min(x0 + x, image.width - 1);
                const std::uint8_t* p = row + static_cast<std::size_t>(sx) * bytesPerPixel;
                std::uint8_t* d = block + (y * 4 + x) * 4;
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
                // RGB input has no alpha, so it is encoded as opaque, also in DXT5.
                d[3] = bytesPerPixel == 4 ? p[3] : 255;
            }
        }
        std::uint8_t* out = dest + bx * blockBytes;
        if (!fast) {
            stb_compress_dxt_block(out, block, alpha, mode);
        } else if (alpha) {
            // A DXT5 block holds its alpha half in the first 8 bytes and its colour half in the
            // next 8; DecodeDxt relies on the same split.
            FastAlphaBlock(block, out);
            FastColorBlock(block, out + 8);
        } else {
            FastColorBlock(block, out);
        }
    }
}
}  // namespace

std::vector<ByteBuffer> CompressDxtImages(const std::vector<DxtSource>& images, int bytesPerPixel,
                                                         DxtFormat format, int threads) {
    RequireRgbOrRgba(bytesPerPixel);
    for (const auto& image : images) RequireImageSize(image.width, image.height);
    const int blockBytes = BlockBytes(format);
    std::vector<ByteBuffer> out(images.size());
    // One task per block row of every image; each writes only its own row of blocks.
    struct RowTask {
        int image;
        int row;
    };
    std::vector<RowTask> tasks;
    for (std::size_t i = 0; i < images.size(); ++i) {
        out[i].resize(DxtByteSize(images[i].width, images[i].height, format));
        const int blocksHigh = (images[i].height + 3) / 4;
        for (int by = 0; by < blocksHigh; ++by) tasks.push_back({static_cast<int>(i), by});
    }
    WorkerPool::Shared().Run(static_cast<int>(tasks.size()), [&](int index) {
        const RowTask task = tasks[static_cast<std::size_t>(index)];
        const DxtSource& image = images[static_cast<std::size_t>(task.image)];
        const std::size_t rowBytes = static_cast<std::size_t>((image.width + 3) / 4) * blockBytes;
        CompressBlockRow(image, bytesPerPixel, format, task.row, out[static_cast<std::size_t>(task.image)].data() + task.row * rowBytes);
    }, threads);
    return out;
}

namespace {
// One pixel of the next smaller level: the rounded 2x2 box, clamped at odd edges.
inline void BoxPixel(const std::uint8_t* src, int w, int h, int bpp, int x, int y, std::uint8_t* out) {
    const std::size_t stride = static_cast<std::size_t>(w) * bpp;
    // As sizes halve rounding down, the clamps act only when a side is already 1: the second
    // sample then falls back on the first, and a 1-pixel side counts twice. At width 5 the next
    // level has 2 columns, which read source columns 0 to 3.
    const std::uint8_t* r0 = src + static_cast<std::size_t>(std::min(2 * y, h - 1)) * stride;
    const std::uint8_t* r1 = src + static_cast<std::size_t>(std::min(2 * y + 1, h - 1)) * stride;
    const std::size_t a = static_cast<std::size_t>(std::min(2 * x, w - 1)) * bpp;
    const std::size_t b = static_cast<std::size_t>(std::min(2 * x + 1, w - 1)) * bpp;
    // Adding 2 before the shift rounds to nearest: samples 0, 0, 1, 1 give (2 + 2) >> 2 = 1
    // instead of 0.
    for (int c = 0; c < bpp; ++c) out[c] = static_cast<std::uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) >> 2);
}

// Rows [first, last) of the next smaller level.
void BoxRows(const std::uint8_t* src, int w, int h, int bpp, std::uint8_t* dst, int nw, int first, int last) {
    for (int y = first; y < last; ++y) {
        std::uint8_t* d = dst + static_cast<std::size_t>(y) * nw * bpp;
        for (int x = 0; x < nw; ++x, d += bpp) BoxPixel(src, w, h, bpp, x, y, d);
    }
}
}  // namespace

namespace {
// Levels [firstLevel, lastLevel) of the image's mip chain (lastLevel -1: down to 1x1), compressed in
// one hand-out to the pool; the returned vector holds those levels only. A level L >= 2 is built
// from level L - 1, so a range that starts above level 1 is not asked for.
std::vector<ByteBuffer> CompressChainLevels(const std::uint8_t* pixels, int width, int height, int bytesPerPixel,
                                            DxtFormat format, DxtQuality quality, int firstLevel, int lastLevel,
                                            int threads, WorkerPool* pool) {
    RequireImageSize(width, height);
    RequireRgbOrRgba(bytesPerPixel);
    const int bpp = bytesPerPixel;
    const int blockBytes = BlockBytes(format);
    // Level sizes.
    std::vector<std::pair<int, int>> sizes{{width, height}};
    while (sizes.back().first > 1 || sizes.back().second > 1) {
        sizes.emplace_back(std::max(1, sizes.back().first / 2), std::max(1, sizes.back().second / 2));
    }
    const int levels = lastLevel < 0 ? static_cast<int>(sizes.size()) : std::min(lastLevel, static_cast<int>(sizes.size()));
    std::vector<ByteBuffer> out(static_cast<std::size_t>(levels));
    std::vector<ByteBuffer> pixelsOf(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i) {
        if (i >= firstLevel) out[static_cast<std::size_t>(i)].resize(DxtByteSize(sizes[i].first, sizes[i].second, format));
        if (i > 0) pixelsOf[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(sizes[i].first) * sizes[i].second * bpp);
    }
    auto rowBytes = [&](int level) { return static_cast<std::size_t>((sizes[level].first + 3) / 4) * blockBytes; };
    auto compressRow = [&](int level, int row, DxtQuality q) {
        const std::uint8_t* src = level == 0 ? pixels : pixelsOf[static_cast<std::size_t>(level)].data();
        CompressBlockRow({src, sizes[level].first, sizes[level].second, q}, bpp, format, row,
                         out[static_cast<std::size_t>(level)].data() + row * rowBytes(level));
    };

    // Tasks, in the order threads take them: the block rows of level 1 (built from level 0, cheap),
    // those of level 0 (the careful encoder, most of the work), then levels 2 and below. A row of
    // level L >= 2 is built from two block rows of level L - 1 and waits for them to be done; they
    // come earlier in the order, so in practice they are long finished, and the wait can never
    // deadlock: whoever holds an earlier task is busy with it and will finish it.
    struct Task {
        int level;
        int row;
    };
    std::vector<Task> order;
    std::vector<std::size_t> firstFlag(static_cast<std::size_t>(levels) + 1, 0);
    for (int level = 0; level < levels; ++level) {
        firstFlag[static_cast<std::size_t>(level) + 1] = firstFlag[static_cast<std::size_t>(level)] +
                                                         static_cast<std::size_t>((sizes[level].second + 3) / 4);
    }
    auto blockRows = [&](int level) { return (sizes[level].second + 3) / 4; };
    if (levels > 1 && firstLevel <= 1) {
        for (int row = 0; row < blockRows(1); ++row) order.push_back({1, row});
    }
    if (firstLevel == 0) {
        for (int row = 0; row < blockRows(0); ++row) order.push_back({0, row});
    }
    for (int level = std::max(2, firstLevel); level < levels; ++level) {
        for (int row = 0; row < blockRows(level); ++row) order.push_back({level, row});
    }
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[firstFlag.back()]);
    for (std::size_t i = 0; i < firstFlag.back(); ++i) done[i].store(false, std::memory_order_relaxed);

    (pool ? *pool : WorkerPool::Shared()).Run(static_cast<int>(order.size()), [&](int index) {
        const Task task = order[static_cast<std::size_t>(index)];
        const int level = task.level;
        if (level == 0) {
            compressRow(0, task.row, quality);
        } else {
            const int parent = level - 1;
            if (parent > 0) {
                const int last = std::min(2 * task.row + 1, blockRows(parent) - 1);
                for (int r = 2 * task.row; r <= last; ++r) {
                    while (!done[firstFlag[static_cast<std::size_t>(parent)] + static_cast<std::size_t>(r)].load(std::memory_order_acquire)) {
                        std::this_thread::yield();
                    }
                }
            }
            const std::uint8_t* src = parent == 0 ? pixels : pixelsOf[static_cast<std::size_t>(parent)].data();
            BoxRows(src, sizes[parent].first, sizes[parent].second, bpp, pixelsOf[static_cast<std::size_t>(level)].data(),
                    sizes[level].first, task.row * 4, std::min(sizes[level].second, task.row * 4 + 4));
            compressRow(level, task.row, kMipLevelQuality);
        }
        done[firstFlag[static_cast<std::size_t>(level)] + static_cast<std::size_t>(task.row)].store(true, std::memory_order_release);
    }, threads);
    out.erase(out.begin(), out.begin() + std::min(firstLevel, levels));
    return out;
}
}  // namespace

std::vector<ByteBuffer> CompressDxtWithMipmaps(const std::uint8_t* pixels, int width, int height,
                                                              int bytesPerPixel, DxtFormat format, DxtQuality quality,
                                                              int threads, WorkerPool* pool) {
    return CompressChainLevels(pixels, width, height, bytesPerPixel, format, quality, 0, -1, threads, pool);
}

ByteBuffer CompressDxt(const std::uint8_t* pixels, int width, int height, int bytesPerPixel,
                                      DxtFormat format, DxtQuality quality, int threads) {
    auto images = CompressDxtImages({DxtSource{pixels, width, height, quality}},
                                    bytesPerPixel, format, threads);
    // front() yields a reference, not a local variable, so without the move the whole compressed
    // buffer would be copied.
    return std::move(images.front());
}

// Does no checking of its own: `blocks` must hold at least DxtByteSize(width, height, format)
// bytes, and the sizes must not be negative.
std::vector<std::uint8_t> DecodeDxt(const std::uint8_t* blocks, int width, int height, DxtFormat format) {
    const int blocksWide = (width + 3) / 4;
    const int blocksHigh = (height + 3) / 4;
    const int blockBytes = BlockBytes(format);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t decoded[16][4];
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            const std::uint8_t* block = blocks + (static_cast<std::size_t>(by) * blocksWide + bx) * blockBytes;
            if (format == DxtFormat::DXT5) {
                DecodeColorBlock(block + 8, DxtFormat::DXT5, decoded);
                DecodeAlphaBlock(block, decoded);
            } else {
                DecodeColorBlock(block, DxtFormat::DXT1, decoded);
            }
            for (int y = 0; y < 4; ++y) {
                const int py = by * 4 + y;
                // The padding pixels of partial edge blocks are decoded but not copied, so nothing
                // is written past the image.
                if (py >= height) break;
                for (int x = 0; x < 4; ++x) {
                    const int px = bx * 4 + x;
                    if (px >= width) break;
                    std::memcpy(out.data() + (static_cast<std::size_t>(py) * width + px) * 4, decoded[y * 4 + x], 4);
                }
            }
        }
    }
    return out;
}

// ---- Kept buffers ----------------------------------------------------------------------------------

namespace {
// Guards gPool; each function below that touches the deque holds it.
std::mutex gPoolMutex;
std::deque<ByteBuffer> gPool;  // oldest first
}  // namespace

ByteBuffer TakeByteBuffer(std::size_t size) {
    if (size >= kPooledMinBytes) {
        std::lock_guard lock(gPoolMutex);
        // Searches from the most recently returned buffer back. The size must match exactly, as a
        // larger buffer is not cut down; smaller requests skip the lock because such buffers are
        // never kept.
        for (auto it = gPool.rbegin(); it != gPool.rend(); ++it) {
            if (it->size() != size) continue;
            ByteBuffer kept = std::move(*it);
            // A reverse iterator's base() points one element past the one it refers to, so
            // stepping on first yields the forward iterator of the buffer just moved out.
            gPool.erase(std::next(it).base());
            return kept;
        }
    }
    return ByteBuffer(size);
}

void GiveBackByteBuffer(ByteBuffer&& buffer) {
    // A small buffer is not moved from; it stays with the caller, whose object frees it as usual.
    if (buffer.size() < kPooledMinBytes) return;
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex is
    // released first and other threads do not wait while megabytes are freed.
    ByteBuffer dropped;  // freed outside the lock
    std::lock_guard lock(gPoolMutex);
    gPool.push_back(std::move(buffer));
    if (static_cast<int>(gPool.size()) > kPooledBuffers) {
        dropped = std::move(gPool.front());
        gPool.pop_front();
    }
}

int PooledByteBuffers() {
    std::lock_guard lock(gPoolMutex);
    return static_cast<int>(gPool.size());
}

void DropPooledByteBuffers() {
    std::deque<ByteBuffer> dropped;
    std::lock_guard lock(gPoolMutex);
    // Swapping only exchanges the contents, so the lock is held briefly; the buffers are freed
    // after it is released, as `dropped` is declared first.
    dropped.swap(gPool);
}

// ---- Background compression ----------------------------------------------------------------------

namespace {

// One thread that takes jobs in order and shares each out over a pool of its own; it finishes the
// queued jobs before the process ends.
class BackgroundCompressor {
public:
    using Job = std::packaged_task<void(WorkerPool&)>;

    // The thread starts at the first call and is joined at static destruction. When that first
    // call comes after gPool is constructed, gPool is destroyed later than the compressor, so jobs
    // finishing during shutdown can still return their buffers.
    static BackgroundCompressor& Shared() {
        static BackgroundCompressor compressor;
        return compressor;
    }

    void Post(Job job) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

    ~BackgroundCompressor() {
        {
            // The flag is set under the mutex so that Loop cannot check its condition, miss the
            // change and then sleep through the notification, which would leave join() waiting
            // forever.
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        if (_thread.joinable()) _thread.join();
    }

private:
    BackgroundCompressor() : _thread([this] { Loop(); }) {}

    void Loop() {
        WorkerPool pool(UsableCoreCount());
        for (;;) {
            Job job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
                if (_jobs.empty()) return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            job(pool);
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::thread _thread;  // last: starts once the members above exist
};

}  // namespace

namespace {
// Level 0 of a background compression: its block rows handed out one at a time to whoever asks, the
// background pool's threads and a thread waiting for the result alike; whoever encodes the last row
// fulfils the promise.
struct BaseLevelJob {
    ByteBuffer pixels;
    int width = 0, height = 0, bytesPerPixel = 0;
    DxtFormat format = DxtFormat::DXT5;
    DxtQuality quality = DxtQuality::High;
    ByteBuffer out;
    int rows = 0;
    std::size_t rowBytes = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::promise<ByteBuffer> promise;

    void Work() {
        for (;;) {
            const int row = next.fetch_add(1, std::memory_order_relaxed);
            if (row >= rows) return;
            // The pixels stay until every row is done (AwaitRows), so they are read only with a row in hand.
            const DxtSource source{pixels.data(), width, height, quality};
            CompressBlockRow(source, bytesPerPixel, format, row, out.data() + static_cast<std::size_t>(row) * rowBytes);
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == rows) {
                promise.set_value(std::move(out));
                done.notify_all();
            }
        }
    }

    // Returns once every row is encoded, by whichever thread took it.
    void AwaitRows() {
        for (int seen = done.load(std::memory_order_acquire); seen != rows; seen = done.load(std::memory_order_acquire)) {
            done.wait(seen, std::memory_order_acquire);
        }
    }
};
}  // namespace

PendingDxtLevels CompressDxtWithMipmapsInBackground(ByteBuffer pixels, int width, int height, int bytesPerPixel,
                                                    DxtFormat format, DxtQuality quality) {
    auto smaller = std::make_shared<std::promise<std::vector<ByteBuffer>>>();
    auto base = std::make_shared<BaseLevelJob>();
    PendingDxtLevels pending{base->promise.get_future(), smaller->get_future(), {}};
    try {
        RequireImageSize(width, height);
        RequireRgbOrRgba(bytesPerPixel);
    } catch (...) {
        // The encoder's own message, through both futures.
        base->promise.set_exception(std::current_exception());
        smaller->set_exception(std::current_exception());
        return pending;
    }
    base->pixels = std::move(pixels);
    base->width = width;
    base->height = height;
    base->bytesPerPixel = bytesPerPixel;
    base->format = format;
    base->quality = quality;
    base->out.resize(DxtByteSize(width, height, format));
    base->rows = (height + 3) / 4;
    base->rowBytes = static_cast<std::size_t>((width + 3) / 4) * static_cast<std::size_t>(BlockBytes(format));
    pending.helpWithBase = [base] { base->Work(); };
    BackgroundCompressor::Job job([base, smaller](WorkerPool& pool) {
        // Level 0 first, in a hand-out of its own, so whoever waits for it does not wait for the rest.
        pool.Run(pool.Size(), [&base](int) { base->Work(); });
        // Rows a waiting thread took may still be in its hands; the smaller levels need only the pixels.
        std::vector<ByteBuffer> levels;
        std::exception_ptr failure;
        try {
            levels = CompressChainLevels(base->pixels.data(), base->width, base->height, base->bytesPerPixel, base->format,
                                         base->quality, 1, -1, 0, &pool);
        } catch (...) {
            failure = std::current_exception();
        }
        // Done with the pixels once a waiting thread's last row of level 0 is done too, and before
        // anyone hears of the smaller levels: the next texture of their size reads into them.
        base->AwaitRows();
        GiveBackByteBuffer(std::move(base->pixels));
        if (failure) smaller->set_exception(failure);
        else smaller->set_value(std::move(levels));
    });
    BackgroundCompressor::Shared().Post(std::move(job));
    return pending;
}

}  // namespace engine
