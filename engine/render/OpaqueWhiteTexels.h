#pragma once
// OpaqueWhiteTexels: answers, for a texture's CPU copy, whether a rectangle of texture coordinates
// samples only opaque white texels. Drawn tinted, such an area gives the tint exactly, so the UI can
// draw it with a program that fetches no texel (on a software rasteriser the fetch is most of a UI
// pixel's cost).
//
// The answer is conservative: the texels a bilinear filter reads at the rectangle's edges, and one
// more on each side for rounding in the interpolation, must be opaque white too; coordinates outside
// the texture count as not white unless the texture clamps. Textures with more than one mip level or
// compressed data are never white here (their sampled colour comes from other texels), nor are
// textures wider than 65535 texels.
//
// Rows are read when first asked about and kept, per texture, until the texture's content version
// changes or the rows are marked changed (a UI atlas writes rows and uploads them itself). Textures
// not asked about for a while are forgotten.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Texture2D;

class OpaqueWhiteTexels {
public:
    // Whether every texel a draw over coordinates [uvMin, uvMax] can sample is opaque white.
    bool AllWhite(const Texture2D& texture, glm::vec2 uvMin, glm::vec2 uvMax);
    // Rows [rowBegin, rowEnd) of `texture`'s CPU copy changed without a new content version.
    void RowsChanged(const Texture2D& texture, int rowBegin, int rowEnd);
    // Starts a new round of questions (a UI draw): textures not asked about in the last `keepRounds`
    // rounds are forgotten.
    void NextRound(int keepRounds = 120);

private:
    struct Rows {
        std::uint64_t content = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        // Per row, for each column c the count of texels in [0, c) that are not opaque white
        // (width + 1 entries a row); a row is read when `read[row]` is unset. Left uninitialised, so
        // that only the memory of rows asked about is ever touched.
        std::unique_ptr<std::uint16_t[]> notWhiteBefore;
        std::vector<bool> read;
    };
    Rows& RowsOf(const Texture2D& texture);
    void ReadRow(const Texture2D& texture, Rows& rows, int row);

    std::unordered_map<std::uint64_t, Rows> _textures;  // by the texture's instance id
    std::uint64_t _frame = 0;
};

}  // namespace engine
