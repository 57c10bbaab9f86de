#pragma once
// PNG files in memory: encoding 8-bit RGBA pixels and decoding them back, and a box-filtered
// shrink for thumbnails. Pixels here run top row first (the order of image files), unlike
// Texture2D's bottom-up rows. Pure CPU work: any thread.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, top row first
};

// The PNG file of `image`. Throws std::invalid_argument for an image whose size and pixels disagree.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);

struct PngDecodeResult {
    RgbaImage image;
    std::string error;  // empty: decoded
};
// Decodes a PNG (or any picture stb_image reads) into RGBA.
PngDecodeResult DecodePng(std::span<const std::uint8_t> bytes);
// Reads and decodes a file; a missing or unreadable file is an error, not an exception.
PngDecodeResult ReadPng(const std::filesystem::path& file);
// Reads only the size from the file's header (width and height 0 and an error when it cannot).
PngDecodeResult ReadPngSize(const std::filesystem::path& file);

// `image` shrunk to fit inside width x height, keeping its aspect (each output pixel the average of
// the source pixels it covers). An image already inside the box is returned as it is.
RgbaImage ShrinkToFit(const RgbaImage& image, int width, int height);

// Texture rows (bottom-up) to image rows (top-down) and back: the same operation.
std::vector<std::uint8_t> FlipRows(std::span<const std::uint8_t> pixels, int width, int height);

}  // namespace engine
