#include "engine/render/TextureCompression.h"

#include <stb/stb_dxt.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/render/WorkerPool.h"

namespace engine {
namespace {
int BlockBytes(DxtFormat format) { return format == DxtFormat::DXT1 ? 8 : 16; }

void Rgb565ToRgb(std::uint16_t c, std::uint8_t* out) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
    out[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
}

// Colour part of a block (both formats); DXT1 blocks use the 3-colour mode when c0 <= c1.
void DecodeColorBlock(const std::uint8_t* block, bool allowThreeColor, std::uint8_t out[16][4]) {
    const std::uint16_t c0 = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
    const std::uint16_t c1 = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
    std::uint8_t palette[4][4] = {};
    Rgb565ToRgb(c0, palette[0]);
    Rgb565ToRgb(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    if (c0 > c1 || !allowThreeColor) {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = static_cast<std::uint8_t>((2 * palette[0][ch] + palette[1][ch]) / 3);
            palette[3][ch] = static_cast<std::uint8_t>((palette[0][ch] + 2 * palette[1][ch]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int ch = 0; ch < 3; ++ch) palette[2][ch] = static_cast<std::uint8_t>((palette[0][ch] + palette[1][ch]) / 2);
        palette[2][3] = 255;
        palette[3][0] = palette[3][1] = palette[3][2] = palette[3][3] = 0;
    }
    const std::uint32_t bits = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i) std::memcpy(out[i], palette[(bits >> (2 * i)) & 3], 4);
}

void DecodeAlphaBlock(const std::uint8_t* block, std::uint8_t out[16][4]) {
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i][3] = static_cast<std::uint8_t>(palette[(bits >> (3 * i)) & 7]);
}
}  // namespace

std::size_t DxtByteSize(int width, int height, DxtFormat format) {
    const std::size_t bw = static_cast<std::size_t>((width + 3) / 4);
    const std::size_t bh = static_cast<std::size_t>((height + 3) / 4);
    return bw * bh * static_cast<std::size_t>(BlockBytes(format));
}

std::vector<std::uint8_t> CompressDxt(const std::uint8_t* pixels, int width, int height, int bytesPerPixel,
                                      DxtFormat format, bool highQuality, int threads) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("CompressDxt: invalid image size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    }
    if (bytesPerPixel != 3 && bytesPerPixel != 4) {
        throw std::invalid_argument("CompressDxt: " + std::to_string(bytesPerPixel) + " bytes per pixel is not RGB or RGBA");
    }
    const int blocksWide = (width + 3) / 4;
    const int blocksHigh = (height + 3) / 4;
    const int blockBytes = BlockBytes(format);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(blocksWide) * blocksHigh * blockBytes);
    const int alpha = format == DxtFormat::DXT5 ? 1 : 0;
    const int mode = highQuality ? STB_DXT_HIGHQUAL : STB_DXT_NORMAL;
    const std::size_t stride = static_cast<std::size_t>(width) * bytesPerPixel;

    // A few block rows per task keeps the hand-out cheap while still balancing the load.
    const int rowsPerTask = std::max(1, blocksHigh / 256);
    const int tasks = (blocksHigh + rowsPerTask - 1) / rowsPerTask;
    WorkerPool::Shared().Run(tasks, [&](int taskIndex) {
        std::uint8_t block[64];
        const int firstRow = taskIndex * rowsPerTask;
        const int lastRow = std::min(blocksHigh, firstRow + rowsPerTask);
        for (int by = firstRow; by < lastRow; ++by) {
            std::uint8_t* dest = out.data() + static_cast<std::size_t>(by) * blocksWide * blockBytes;
            for (int bx = 0; bx < blocksWide; ++bx) {
                for (int y = 0; y < 4; ++y) {
                    const int sy = std::min(by * 4 + y, height - 1);
                    const std::uint8_t* row = pixels + static_cast<std::size_t>(sy) * stride;
                    const int x0 = bx * 4;
                    if (bytesPerPixel == 4 && x0 + 4 <= width) {
                        std::memcpy(block + y * 16, row + static_cast<std::size_t>(x0) * 4, 16);
                        continue;
                    }
                    for (int x = 0; x < 4; ++x) {
                        const int sx = std::min(x0 + x, width - 1);
                        const std::uint8_t* p = row + static_cast<std::size_t>(sx) * bytesPerPixel;
                        std::uint8_t* d = block + (y * 4 + x) * 4;
                        d[0] = p[0];
                        d[1] = p[1];
                        d[2] = p[2];
                        d[3] = bytesPerPixel == 4 ? p[3] : 255;
                    }
                }
                stb_compress_dxt_block(dest + bx * blockBytes, block, alpha, mode);
            }
        }
    }, threads);
    return out;
}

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
                DecodeColorBlock(block + 8, false, decoded);
                DecodeAlphaBlock(block, decoded);
            } else {
                DecodeColorBlock(block, true, decoded);
            }
            for (int y = 0; y < 4; ++y) {
                const int py = by * 4 + y;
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

}  // namespace engine
