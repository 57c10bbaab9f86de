#include "engine/content/ContentPicture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <stb/stb_image.h>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

[[noreturn]] void FailAboveTheLimit(const std::filesystem::path& file, std::uint64_t width, std::uint64_t height, int maxSide) {
    throw ContentError(file.string() + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, above the limit of " + std::to_string(maxSide) + " per side");
}

// A PNG's size from its header chunk (the first, right after the signature). The decoder gives up
// on sides beyond its own bound without saying why ("unknown image type"), so they are read here.
std::optional<std::pair<std::uint64_t, std::uint64_t>> PngSize(const std::string& bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    const auto big = [&](std::size_t at) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return std::pair{big(16), big(20)};
}

}  // namespace

DecodedPicture DecodePicture(const std::filesystem::path& file, int maxSide) {
    const std::string bytes = content::ReadText(file, content::kMaxPictureFileBytes);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw ContentError(file.string() + ": the picture file is too large");
    if (const auto png = PngSize(bytes); png && (png->first > static_cast<std::uint64_t>(maxSide) ||
                                                 png->second > static_cast<std::uint64_t>(maxSide))) {
        FailAboveTheLimit(file, png->first, png->second, maxSide);
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        throw ContentError(file.string() + ": the picture cannot be read (" + stbi_failure_reason() + ")");
    }
    if (width > maxSide || height > maxSide) FailAboveTheLimit(file, width, height, maxSide);
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels) throw ContentError(file.string() + ": the picture cannot be read (" + stbi_failure_reason() + ")");

    ByteBuffer bottomUp(static_cast<std::size_t>(width) * height * 4);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels + static_cast<std::size_t>(height - 1 - y) * row, row, bottomUp.data() + y * row);
    }
    stbi_image_free(pixels);
    return {width, height, std::move(bottomUp)};
}

std::shared_ptr<Texture2D> MakeTexture(DecodedPicture decoded) {
    auto texture = Texture2D::Create(decoded.width, decoded.height);
    texture->SetPixels(std::move(decoded.rgba));
    return texture;
}

std::shared_ptr<Picture> MakePicture(DecodedPicture decoded) {
    std::shared_ptr<Texture2D> texture = MakeTexture(std::move(decoded));
    const Rect rect{0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Picture::Create(std::move(texture), rect, {0.5f, 0.5f});
}

std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file, int maxSide) {
    return MakeTexture(DecodePicture(file, maxSide));
}

std::shared_ptr<Picture> LoadPicture(const std::filesystem::path& file, int maxSide) {
    return MakePicture(DecodePicture(file, maxSide));
}

}  // namespace engine
