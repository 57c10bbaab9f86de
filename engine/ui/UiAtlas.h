#pragma once
// UiAtlas: the one texture that UI art, text and plain colour are drawn from, so that a whole screen
// of panels, icons and labels is one draw. Everything in it is white with the shape in alpha; images
// and labels tint it with their colour.
//
// Layout: the lower half holds art (UiArt), packed once and kept; a small white block in it serves
// plain-colour images. The upper half holds glyphs rasterised on demand; when it is full it is wiped
// and refilled (GlyphGeneration() changes, so cached text is laid out again).
//
// The CPU copy is written here; the rows that changed since the last frame are handed to the GL
// side (TakeUpdate), which uploads just those rows.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Rect.h"
#include "engine/platform/BackgroundQueue.h"
#include "engine/render/UiDrawData.h"

namespace engine {

class Texture2D;

class UiAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 2048;
    static constexpr int kArtRows = 1024;  // rows [0, kArtRows) hold art, the rest glyphs

    struct Region {
        int x = 0;
        int y = 0;  // rows count from the bottom
        int width = 0;
        int height = 0;
    };

    static UiAtlas& Shared();

    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
    // Texture coordinates of the middle of the white block.
    glm::vec2 WhiteUv() const;
    // The texture coordinates of a region's corners.
    Rect UvRect(const Region& region) const;

    // ---- Art ---------------------------------------------------------------------------------------
    // Room for width x height texels in the art half; false when full.
    bool AllocateArt(int width, int height, Region& region);

    // ---- Glyphs ------------------------------------------------------------------------------------
    bool AllocateGlyph(int width, int height, Region& region);
    // Wipes the glyph half; GlyphGeneration() changes.
    void ClearGlyphs();
    std::uint64_t GlyphGeneration() const { return _glyphGeneration; }

    // ---- Writing -------------------------------------------------------------------------------------
    // Sets the alpha of the region's texels from a coverage bitmap whose rows run top to bottom
    // (FreeType's order); colour channels are white.
    void WriteCoverageTopDown(const Region& region, const std::uint8_t* coverage, int pitch);
    // Sets the alpha of the region's texels from `alpha`, one byte per texel, rows bottom to top.
    void WriteCoverageBottomUp(const Region& region, const std::uint8_t* alpha);
    // Sets one texel's alpha (x, y from the region's bottom-left corner).
    void WriteCoverage(const Region& region, int x, int y, float alpha);
    // The byte that WriteCoverage stores for `alpha` (0..1, clamped).
    static std::uint8_t AlphaByte(float alpha);

    // ---- Painting on a thread ----------------------------------------------------------------------
    // While on, WriteCoverageLater evaluates `coverage` on a painting thread, and its texels are
    // written when FinishWrites() runs (TakeUpdate and PaintLater(false) run it first, so nothing
    // drawn or uploaded misses them). Off (the default), it writes at once.
    // `coverage(x, y)` is the alpha 0..1 of the texel whose centre is at x + 0.5, y + 0.5 from the
    // region's bottom-left corner; it must use nothing but what it holds.
    void PaintLater(bool on);
    void WriteCoverageLater(const Region& region, std::function<float(float, float)> coverage);
    void FinishWrites();

    // The rows changed since the last call (an empty range when none), for upload.
    UiTextureUpdate TakeUpdate();

private:
    UiAtlas();
    struct Shelf {
        int x = 0;
        int y = 0;
        int height = 0;
    };
    bool Allocate(Shelf& shelf, int rowBegin, int rowEnd, int width, int height, Region& region);
    void MarkDirty(int rowBegin, int rowEnd);

    std::shared_ptr<Texture2D> _texture;
    Shelf _art;
    Shelf _glyphs;
    Region _white;
    std::uint64_t _glyphGeneration = 1;
    int _dirtyBegin = 0;
    int _dirtyEnd = 0;
    bool _paintLater = false;
    // Made when first painting later: one fewer than the cores, 1 to kPainters. They go before the texture.
    static constexpr int kPainters = 3;
    std::vector<std::unique_ptr<BackgroundQueue>> _painters;
    std::size_t _nextPainter = 0;
};

}  // namespace engine
