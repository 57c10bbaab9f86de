#include "engine/render/OpaqueWhiteTexels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Texture2D.h"

namespace engine {

OpaqueWhiteTexels::Rows& OpaqueWhiteTexels::RowsOf(const Texture2D& texture) {
    Rows& rows = _textures[texture.InstanceId()];
    if (rows.content != texture.ContentVersion() || rows.width != texture.Width() || rows.height != texture.Height()) {
        rows.content = texture.ContentVersion();
        rows.width = texture.Width();
        rows.height = texture.Height();
        rows.notWhiteBefore.reset(new std::uint16_t[static_cast<std::size_t>(rows.width + 1) * rows.height]);
        rows.read.assign(rows.height, false);
    }
    rows.lastUsed = _frame;
    return rows;
}

void OpaqueWhiteTexels::ReadRow(const Texture2D& texture, Rows& rows, int row) {
    const int bytes = texture.Format() == TextureFormat::RGB24 ? 3 : 4;
    const std::uint8_t* texel = texture.RawData().data() + static_cast<std::size_t>(row) * rows.width * bytes;
    std::uint16_t* counts = rows.notWhiteBefore.get() + static_cast<std::size_t>(row) * (rows.width + 1);
    counts[0] = 0;
    for (int x = 0; x < rows.width; ++x, texel += bytes) {
        const bool white = texel[0] == 255 && texel[1] == 255 && texel[2] == 255 && (bytes == 3 || texel[3] == 255);
        counts[x + 1] = static_cast<std::uint16_t>(counts[x] + (white ? 0 : 1));
    }
    rows.read[row] = true;
}

bool OpaqueWhiteTexels::AllWhite(const Texture2D& texture, glm::vec2 uvMin, glm::vec2 uvMax) {
    if (texture.IsCompressed() || texture.MipmapCount() != 1) return false;
    if (texture.Format() != TextureFormat::RGBA32 && texture.Format() != TextureFormat::RGB24) return false;
    const int width = texture.Width(), height = texture.Height();
    if (width > std::numeric_limits<std::uint16_t>::max()) return false;
    if (!std::isfinite(uvMin.x) || !std::isfinite(uvMin.y) || !std::isfinite(uvMax.x) || !std::isfinite(uvMax.y)) return false;
    // The texels a bilinear fetch reads for coordinate u are floor(u * size - 0.5) and the next one;
    // one more on each side covers interpolation that strays a little past the corners' coordinates.
    const auto span = [](float lo, float hi, int size, int& first, int& last) {
        const double a = std::floor(static_cast<double>(lo) * size - 0.5) - 1.0;
        const double b = std::floor(static_cast<double>(hi) * size - 0.5) + 2.0;
        first = static_cast<int>(std::clamp(a, -1.0, static_cast<double>(size)));
        last = static_cast<int>(std::clamp(b, -1.0, static_cast<double>(size)));
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    span(std::min(uvMin.x, uvMax.x), std::max(uvMin.x, uvMax.x), width, x0, x1);
    span(std::min(uvMin.y, uvMax.y), std::max(uvMin.y, uvMax.y), height, y0, y1);
    const bool inside = x0 >= 0 && y0 >= 0 && x1 < width && y1 < height;
    if (!inside) {
        // A clamping texture repeats its edge texels outside; a repeating one wraps to the far side.
        if (texture.Wrap() != WrapMode::Clamp) return false;
        x0 = std::clamp(x0, 0, width - 1), x1 = std::clamp(x1, 0, width - 1);
        y0 = std::clamp(y0, 0, height - 1), y1 = std::clamp(y1, 0, height - 1);
    }
    Rows& rows = RowsOf(texture);
    for (int y = y0; y <= y1; ++y) {
        if (!rows.read[y]) ReadRow(texture, rows, y);
        const std::uint16_t* counts = rows.notWhiteBefore.get() + static_cast<std::size_t>(y) * (width + 1);
        if (counts[x1 + 1] != counts[x0]) return false;
    }
    return true;
}

void OpaqueWhiteTexels::RowsChanged(const Texture2D& texture, int rowBegin, int rowEnd) {
    const auto found = _textures.find(texture.InstanceId());
    if (found == _textures.end()) return;
    Rows& rows = found->second;
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, rows.height);
    for (int y = rowBegin; y < rowEnd; ++y) rows.read[y] = false;
}

void OpaqueWhiteTexels::NextRound(int keepRounds) {
    ++_frame;
    std::erase_if(_textures, [&](const auto& entry) { return entry.second.lastUsed + static_cast<std::uint64_t>(keepRounds) < _frame; });
}

}  // namespace engine
