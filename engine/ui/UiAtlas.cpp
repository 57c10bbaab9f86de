/*
 * Packs rectangles into the two halves of one texture and writes white texels with the shape in
 * alpha to its CPU copy. A caller first allocates a region and then writes coverage into it; each
 * write widens a single range of changed rows, which TakeUpdate hands over and resets. With
 * painting later on, queues compute the alpha bytes while the texture and the changed range are
 * touched only by follow-ups, run from WriteCoverageLater or FinishWrites. That split matters
 * because neither has a lock.
 */
#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/WorkerPool.h"

namespace engine {
namespace {
constexpr int kGap = 2;  // transparent texels around each entry, so bilinear sampling never bleeds
constexpr int kWhiteSize = 4;
}  // namespace

UiAtlas& UiAtlas::Shared() {
    static UiAtlas atlas;
    return atlas;
}

UiAtlas::UiAtlas() : _texture(Texture2D::Create(kWidth, kHeight, TextureFormat::RGBA32, Mipmaps::None)) {
    _texture->Name("UI atlas");
    _texture->Filter(FilterMode::Bilinear);
    // White with no alpha, so bilinear sampling at a shape's edge fades alpha without darkening.
    _texture->Fill(Color32{255, 255, 255, 0});
    // The glyph shelf has to start above the art rows before anything is allocated from it.
    _glyphs.y = kArtRows;
    AllocateArt(kWhiteSize, kWhiteSize, _white);
    for (int y = 0; y < kWhiteSize; ++y) {
        for (int x = 0; x < kWhiteSize; ++x) WriteCoverage(_white, x, y, 1.0f);
    }
}

// The block lands at (1, 1) and is 4 texels wide, so its middle is 3 texels in. Bilinear sampling
// there blends four texels that are all white.
glm::vec2 UiAtlas::WhiteUv() const {
    return {(static_cast<float>(_white.x) + kWhiteSize * 0.5f) / kWidth, (static_cast<float>(_white.y) + kWhiteSize * 0.5f) / kHeight};
}

// The result is an origin and a size, both as fractions of the texture: x = 1 and width = 4 give
// 1/1024 and 4/1024.
Rect UiAtlas::UvRect(const Region& region) const {
    return Rect{static_cast<float>(region.x) / kWidth, static_cast<float>(region.y) / kHeight,
                static_cast<float>(region.width) / kWidth, static_cast<float>(region.height) / kHeight};
}

// Fills rows from left to right, each as tall as its tallest entry. `region` is set only on
// success, and space left at the end of a closed row is not used again.
bool UiAtlas::Allocate(Shelf& shelf, int rowBegin, int rowEnd, int width, int height, Region& region) {
    const int w = width + kGap, h = height + kGap;
    if (w > kWidth) return false;
    // With x = 1000 and w = 30 the entry would end at 1030, past 1024, so it starts a new row
    // above the tallest entry of this one.
    if (shelf.x + w > kWidth) {  // next row of the shelf
        shelf.y += shelf.height;
        shelf.x = 0;
        shelf.height = 0;
    }
    if (shelf.y < rowBegin) shelf.y = rowBegin;
    if (shelf.y + h > rowEnd) return false;
    // Half the gap goes on each side: an entry 10 wide takes 12 columns and starts at the second,
    // so neighbours are 2 texels apart.
    region = {shelf.x + kGap / 2, shelf.y + kGap / 2, width, height};
    shelf.x += w;
    shelf.height = std::max(shelf.height, h);
    return true;
}

bool UiAtlas::AllocateArt(int width, int height, Region& region) { return Allocate(_art, 0, kArtRows, width, height, region); }

bool UiAtlas::AllocateGlyph(int width, int height, Region& region) {
    return Allocate(_glyphs, kArtRows, kHeight, width, height, region);
}

// Every glyph region handed out earlier is void after this, and the new generation number is how
// holders of cached text can tell.
void UiAtlas::ClearGlyphs() {
    for (int y = kArtRows; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) _texture->SetPixel(x, y, Color32{255, 255, 255, 0});
    }
    _glyphs = Shelf{0, kArtRows, 0};
    ++_glyphGeneration;
    MarkDirty(kArtRows, kHeight);
}

// `pitch` is the step in bytes between source rows and may differ from the region's width. For a
// region at y = 10 with height 3, source row 0 goes to texture row 12 and row 2 to row 10.
void UiAtlas::WriteCoverageTopDown(const Region& region, const std::uint8_t* coverage, int pitch) {
    for (int row = 0; row < region.height; ++row) {
        const std::uint8_t* source = coverage + static_cast<std::ptrdiff_t>(row) * pitch;
        const int y = region.y + region.height - 1 - row;
        for (int x = 0; x < region.width; ++x) _texture->SetPixel(region.x + x, y, Color32{255, 255, 255, source[x]});
    }
    MarkDirty(region.y, region.y + region.height);
}

void UiAtlas::WriteCoverageBottomUp(const Region& region, const std::uint8_t* alpha) {
    for (int y = 0; y < region.height; ++y) {
        const std::uint8_t* row = alpha + static_cast<std::ptrdiff_t>(y) * region.width;
        for (int x = 0; x < region.width; ++x) _texture->SetPixel(region.x + x, region.y + y, Color32{255, 255, 255, row[x]});
    }
    MarkDirty(region.y, region.y + region.height);
}

// Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128 and 1 stays 255. It uses no atlas
// state, so painters can call it.
std::uint8_t UiAtlas::AlphaByte(float alpha) { return static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f); }

void UiAtlas::WriteCoverage(const Region& region, int x, int y, float alpha) {
    _texture->SetPixel(region.x + x, region.y + y, Color32{255, 255, 255, AlphaByte(alpha)});
    MarkDirty(region.y + y, region.y + y + 1);
}

void UiAtlas::MarkDirty(int rowBegin, int rowEnd) {
    // Equal ends mean nothing has changed yet. Otherwise one range covers both: rows 10 to 20 and
    // then 50 to 60 become 10 to 60, including the unchanged rows between.
    if (_dirtyBegin == _dirtyEnd) {
        _dirtyBegin = rowBegin;
        _dirtyEnd = rowEnd;
    } else {
        _dirtyBegin = std::min(_dirtyBegin, rowBegin);
        _dirtyEnd = std::max(_dirtyEnd, rowEnd);
    }
}

void UiAtlas::PaintLater(bool on) {
    // Pending texels go in before the mode changes, so a later direct write cannot be overtaken by
    // an older one.
    if (!on) FinishWrites();
    _paintLater = on;
}

void UiAtlas::WriteCoverageLater(const Region& region, std::function<float(float, float)> coverage) {
    // Holds its own copies of the size and function, since it may run after this call has
    // returned. It fills a private buffer and leaves the texture alone.
    const auto paint = [width = region.width, height = region.height, coverage = std::move(coverage)] {
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                alpha[static_cast<std::size_t>(y) * width + x] = AlphaByte(coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            }
        }
        return alpha;
    };
    if (!_paintLater) {
        // The temporary buffer lives until the end of this statement, so the pointer stays valid
        // for the whole write.
        WriteCoverageBottomUp(region, paint().data());
        return;
    }
    if (_painters.empty()) {
        // One core is left for the calling thread: 8 usable cores give 3 painters, 2 give 1, and a
        // single core still gets 1.
        const int painters = std::clamp(UsableCoreCount() - 1, 1, kPainters);
        for (int i = 0; i < painters; ++i) {
            _painters.push_back(std::make_unique<BackgroundQueue>([](const std::string& message) { LogError("Painting UI art failed: " + message); }));
        }
    }
    // The texels written so far go in now, so the last wait is short.
    for (const auto& painter : _painters) painter->RunFollowUps();
    // Jobs go to the painters in turn. paint() runs inside the job, as the follow-up is being
    // made, so the slow part is done there and the follow-up only copies finished bytes into the
    // texture.
    _painters[_nextPainter++ % _painters.size()]->Post([this, region, paint]() -> BackgroundQueue::FollowUp {
        return [this, region, alpha = paint()] { WriteCoverageBottomUp(region, alpha.data()); };
    });
}

// Does nothing when no painter has been made.
void UiAtlas::FinishWrites() {
    for (const auto& painter : _painters) painter->Drain();
}

UiTextureUpdate UiAtlas::TakeUpdate() {
    // Must come before the range is read, because the follow-ups still waiting widen it.
    FinishWrites();
    // Copied out before the reset below. The texture pointer is a plain one, and the atlas keeps
    // ownership.
    UiTextureUpdate update{_texture.get(), _dirtyBegin, _dirtyEnd};
    _dirtyBegin = _dirtyEnd = 0;
    return update;
}

}  // namespace engine
