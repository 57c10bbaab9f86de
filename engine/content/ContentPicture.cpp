#include "engine/content/ContentPicture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"

namespace engine {

DecodedPicture DecodePicture(const std::filesystem::path& file, int maxSide) {
    const std::string bytes = content::ReadText(file);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw ContentError(file.string() + ": the picture file is too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        throw ContentError(file.string() + ": the picture cannot be read (" + stbi_failure_reason() + ")");
    }
    if (width > maxSide || height > maxSide) {
        throw ContentError(file.string() + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels, above the limit of " + std::to_string(maxSide) + " per side");
    }
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels) throw ContentError(file.string() + ": the picture cannot be read (" + stbi_failure_reason() + ")");

    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels + static_cast<std::size_t>(height - 1 - y) * row, row, bottomUp.data() + y * row);
    }
    stbi_image_free(pixels);
    return {width, height, std::move(bottomUp)};
}

std::shared_ptr<Texture2D> MakeTexture(const DecodedPicture& decoded) {
    auto texture = Texture2D::Create(decoded.width, decoded.height);
    texture->SetPixels(decoded.rgba);
    return texture;
}

std::shared_ptr<Picture> MakePicture(const DecodedPicture& decoded) {
    std::shared_ptr<Texture2D> texture = MakeTexture(decoded);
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
