#include "engine/render/PngImage.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {
namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code code;
        error = std::filesystem::exists(file, code) ? "cannot be opened" : "is missing";
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        throw std::invalid_argument("EncodePng: " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                                    " does not match " + std::to_string(image.pixels.size()) + " bytes");
    }
    std::vector<std::uint8_t> out;
    out.reserve(image.pixels.size() / 2);
    if (!stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        throw std::runtime_error("EncodePng: the encoder failed");
    }
    return out;
}

PngDecodeResult DecodePng(std::span<const std::uint8_t> bytes) {
    PngDecodeResult result;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        result.error = bytes.empty() ? "is empty" : "is too large";
        return result;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        result.error = std::string("is not a readable picture (") + stbi_failure_reason() + ")";
        return result;
    }
    result.image.width = width;
    result.image.height = height;
    result.image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return result;
}

PngDecodeResult ReadPng(const std::filesystem::path& file) {
    PngDecodeResult result;
    const std::vector<std::uint8_t> bytes = ReadBytes(file, result.error);
    if (!result.error.empty()) return result;
    return DecodePng(bytes);
}

PngDecodeResult ReadPngSize(const std::filesystem::path& file) {
    PngDecodeResult result;
    const std::vector<std::uint8_t> bytes = ReadBytes(file, result.error);
    if (!result.error.empty()) return result;
    int width = 0, height = 0, channels = 0;
    if (bytes.empty() || !stbi_info_from_memory(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)),
                                                &width, &height, &channels)) {
        result.error = "is not a readable picture";
        return result;
    }
    result.image.width = width;
    result.image.height = height;
    return result;
}

RgbaImage ShrinkToFit(const RgbaImage& image, int width, int height) {
    if (image.width <= width && image.height <= height) return image;
    const double scale = std::min(static_cast<double>(width) / image.width, static_cast<double>(height) / image.height);
    RgbaImage out;
    out.width = std::max(1, static_cast<int>(image.width * scale + 0.5));
    out.height = std::max(1, static_cast<int>(image.height * scale + 0.5));
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        const int y0 = static_cast<int>(static_cast<long long>(y) * image.height / out.height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * image.height / out.height));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * image.width / out.width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * image.width / out.width));
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row = &image.pixels[(static_cast<std::size_t>(sy) * image.width + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, row += 4) {
                    for (int c = 0; c < 4; ++c) sum[c] += row[c];
                }
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* dest = &out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4];
            for (int c = 0; c < 4; ++c) dest[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

std::vector<std::uint8_t> FlipRows(std::span<const std::uint8_t> pixels, int width, int height) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&out[static_cast<std::size_t>(y) * stride], &pixels[static_cast<std::size_t>(height - 1 - y) * stride], stride);
    }
    return out;
}

}  // namespace engine
