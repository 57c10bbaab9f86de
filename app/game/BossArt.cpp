#include "app/game/BossArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/content/ParallelLoad.h"
#include "engine/math/Color.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Color;
using glm::vec2;

// Signed distances in picture units (0..1 across, y up); negative inside.
float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
float Ellipse(vec2 p, vec2 c, vec2 r) {
    const vec2 q = (p - c) / r;
    return (glm::length(q) - 1.0f) * std::min(r.x, r.y);
}
float Segment(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Box(vec2 p, vec2 c, vec2 half, float round) {
    const vec2 d = glm::abs(p - c) - half + vec2(round);
    return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// The union of two shapes with their meeting rounded over about k.
float SmoothMin(float a, float b, float k) {
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}
// A stroke along a parabola y = c.y + bend * ((x - c.x) / halfWidth)^2 for |x - c.x| <= halfWidth.
float Curve(vec2 p, vec2 c, float halfWidth, float bend, float r) {
    float best = 1e9f;
    constexpr int kSteps = 24;
    vec2 previous{};
    for (int i = 0; i <= kSteps; ++i) {
        const float t = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
        const vec2 point{c.x + t * halfWidth, c.y + bend * t * t};
        if (i > 0) best = std::min(best, Segment(p, previous, point, r));
        previous = point;
    }
    return best;
}

struct Canvas {
    int size;
    float pixel;  // one pixel in picture units
    std::vector<Color> pixels;

    // Nothing clears the canvas later, so the background is whatever a default Color holds. The
    // size must be above zero, because a pixel's width is its inverse.
    explicit Canvas(int n) : size(n), pixel(1.0f / static_cast<float>(n)), pixels(static_cast<std::size_t>(n) * n) {}

    // Paints `color` where the distance is negative, with a one-pixel soft edge. The distances are
    // (close to) true distances, so a block of pixels whose centre lies farther out than the block's
    // half diagonal is skipped whole.
    template <typename Shape>
    void Paint(Color color, Shape&& distance) {
        constexpr int kBlock = 8;
        // Eight pixels in all: 0.75 of a block is 6, a little over the half diagonal of about
        // 5.66, and 2 more leave room for the soft edge. A shape function that overstates its
        // distance would lose whole blocks here.
        const float reach = static_cast<float>(kBlock) * pixel * 0.75f + 2.0f * pixel;
        for (int by = 0; by < size; by += kBlock) {
            for (int bx = 0; bx < size; bx += kBlock) {
                const vec2 centre{(static_cast<float>(bx) + kBlock * 0.5f) * pixel, (static_cast<float>(by) + kBlock * 0.5f) * pixel};
                if (distance(centre) > reach) continue;
                // The limits cut the last blocks short when the size is not a multiple of 8.
                for (int y = by; y < std::min(by + kBlock, size); ++y) {
                    for (int x = bx; x < std::min(bx + kBlock, size); ++x) PaintPixel(color, x, y, distance);
                }
            }
        }
    }

    template <typename Shape>
    void PaintPixel(Color color, int x, int y, Shape& distance) {
        const vec2 p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
        const float d = distance(p);
        // The edge ramp is centred on the outline: full cover half a pixel inside, 0.5 on the
        // line, none half a pixel outside. The colour's alpha scales it, so the lenses never cover
        // more than 0.35.
        const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f) * color.a;
        if (cover <= 0.0f) return;
        Color& out = pixels[static_cast<std::size_t>(y) * size + x];
        // Source-over blending with colours not premultiplied. Dividing by the new alpha keeps a
        // soft edge over a fully transparent pixel in the pure paint colour, instead of darkening
        // it.
        const float a = cover + out.a * (1.0f - cover);
        auto mix = [&](float src, float dst) { return a > 0.0f ? (src * cover + dst * out.a * (1.0f - cover)) / a : 0.0f; };
        out = Color(mix(color.r, out.r), mix(color.g, out.g), mix(color.b, out.b), a);
    }
};

// Rows run bottom-up, as textures keep them: the canvas's y already points up.
engine::ByteBuffer Pixels(const Canvas& c) {
    engine::ByteBuffer rgba(c.pixels.size() * 4);
    for (std::size_t i = 0; i < c.pixels.size(); ++i) {
        const engine::Color32 pixel = engine::Color32::FromColor(c.pixels[i]);
        rgba[i * 4] = pixel.r;
        rgba[i * 4 + 1] = pixel.g;
        rgba[i * 4 + 2] = pixel.b;
        rgba[i * 4 + 3] = pixel.a;
    }
    return rgba;
}

// The torso: a navy suit over a white shirt and the mood's tie, shoulders that round off into a
// chest narrowing toward a rounded lower edge, all of it inside the picture (a whole bust, not a
// body cut off by the frame).
void DrawTorso(Canvas& c, const Color& tie) {
    const Color suit(0.24f, 0.28f, 0.42f), seam(0.16f, 0.19f, 0.30f), shirt(0.96f, 0.96f, 0.98f), button(0.12f, 0.14f, 0.22f);
    auto body = [](vec2 p) {
        // Shoulders sloping down from the collar on either side, blended smoothly into a chest that
        // narrows a little toward its rounded lower edge.
        const float left = Segment(p, {0.41f, 0.245f}, {0.26f, 0.185f}, 0.075f);
        const float right = Segment(p, {0.59f, 0.245f}, {0.74f, 0.185f}, 0.075f);
        const float chest = Box(p, {0.5f, 0.125f}, {0.262f, 0.11f}, 0.08f);
        return SmoothMin(SmoothMin(left, right, 0.04f), chest, 0.05f);
    };
    c.Paint(suit, body);
    // Where the arms hang beside the chest.
    for (float side : {-1.0f, 1.0f}) {
        c.Paint(seam, [&](vec2 p) { return Segment(p, {0.5f + side * 0.2f, 0.2f}, {0.5f + side * 0.205f, 0.04f}, 0.006f); });
    }
    // The shirt in the suit's V, the tie down its middle, the lapels' edges and a button below.
    constexpr float kOpen = 0.55f;  // the V's half width per unit of height
    auto shirtV = [](vec2 p) { return std::max((std::abs(p.x - 0.5f) - (p.y - 0.13f) * kOpen) * 0.87f, p.y - 0.31f); };
    c.Paint(shirt, shirtV);
    c.Paint(tie, [](vec2 p) { return std::max(Box(p, {0.5f, 0.215f}, {0.028f, 0.075f}, 0.012f), 0.145f - p.y); });
    c.Paint(tie, [](vec2 p) { return Box(p, {0.5f, 0.292f}, {0.032f, 0.02f}, 0.01f); });
    for (float side : {-1.0f, 1.0f}) {
        c.Paint(seam, [&](vec2 p) { return Segment(p, {0.5f + side * 0.18f * kOpen, 0.31f}, {0.5f, 0.13f}, 0.008f); });
    }
    c.Paint(button, [](vec2 p) { return Circle(p, {0.5f, 0.085f}, 0.012f); });
}

engine::ByteBuffer Draw(BossMood mood, int size, BossPart part) {
    Canvas c(size);
    const Color skin(0.93f, 0.74f, 0.60f), hair(0.55f, 0.56f, 0.60f), brow(0.35f, 0.33f, 0.34f), ink(0.12f, 0.10f, 0.12f),
        lens(0.85f, 0.92f, 1.0f, 0.35f);
    const Color tie = mood == BossMood::Angry ? Color(0.86f, 0.20f, 0.22f)
                      : mood == BossMood::Delighted ? Color(0.25f, 0.82f, 0.45f)
                                                    : Color(0.30f, 0.62f, 1.00f);
    const Color face = mood == BossMood::Angry ? Color(0.95f, 0.58f, 0.50f) : skin;

    if (part == BossPart::Whole || part == BossPart::Torso) DrawTorso(c, tie);
    if (part == BossPart::Torso) return Pixels(c);
    const bool eyesShut = part == BossPart::HeadEyesShut;
    // Neck, ears, head.
    c.Paint(face, [](vec2 p) { return Box(p, {0.5f, 0.335f}, {0.07f, 0.05f}, 0.03f); });
    c.Paint(face, [](vec2 p) { return std::min(Circle(p, {0.295f, 0.56f}, 0.05f), Circle(p, {0.705f, 0.56f}, 0.05f)); });
    c.Paint(face, [](vec2 p) { return Ellipse(p, {0.5f, 0.57f}, {0.20f, 0.24f}); });
    // Hair: a swept crown, greying at the sides.
    c.Paint(hair, [](vec2 p) {
        return std::max(Ellipse(p, {0.5f, 0.70f}, {0.215f, 0.15f}), -Ellipse(p, {0.53f, 0.63f}, {0.19f, 0.10f}));
    });
    // Glasses.
    const float eyeY = 0.59f;
    for (float side : {-1.0f, 1.0f}) {
        const vec2 centre{0.5f + side * 0.085f, eyeY};
        c.Paint(lens, [&](vec2 p) { return Box(p, centre, {0.06f, 0.04f}, 0.02f); });
        c.Paint(ink, [&](vec2 p) { return std::abs(Box(p, centre, {0.06f, 0.04f}, 0.02f)) - 0.006f; });
    }
    c.Paint(ink, [&](vec2 p) { return Segment(p, {0.475f, eyeY + 0.01f}, {0.525f, eyeY + 0.01f}, 0.006f); });

    // Eyes and brows carry the mood.
    for (float side : {-1.0f, 1.0f}) {
        const vec2 eye{0.5f + side * 0.085f, eyeY};
        if (eyesShut) {
            // Shut lids: a thin line curving down, under the glasses.
            c.Paint(ink, [&](vec2 p) { return Curve(p, eye + vec2(0.0f, -0.004f), 0.028f, 0.01f, 0.006f); });
        } else if (mood == BossMood::Delighted) {
            c.Paint(ink, [&](vec2 p) { return Curve(p, eye + vec2(0.0f, 0.008f), 0.03f, -0.022f, 0.008f); });
        } else {
            c.Paint(ink, [&](vec2 p) { return Circle(p, eye, 0.016f); });
        }
        vec2 inner{0.5f + side * 0.035f, eyeY + 0.065f}, outer{0.5f + side * 0.13f, eyeY + 0.065f};
        if (mood == BossMood::Angry) {
            inner.y -= 0.025f;
            outer.y += 0.02f;
        } else if (mood == BossMood::Delighted) {
            inner.y += 0.015f;
            outer.y += 0.005f;
        } else if (mood == BossMood::SoSo) {
            outer.y -= 0.012f;
            if (side > 0) {
                inner.y += 0.02f;
                outer.y += 0.03f;
            }
        }
        c.Paint(brow, [&](vec2 p) { return Segment(p, inner, outer, 0.012f); });
    }
    // Nose.
    c.Paint(Color(0.80f, 0.58f, 0.46f), [](vec2 p) { return Ellipse(p, {0.5f, 0.52f}, {0.025f, 0.035f}); });
    // Mouth.
    const vec2 mouth{0.5f, 0.435f};
    switch (mood) {
        case BossMood::Angry:
            c.Paint(ink, [&](vec2 p) { return Curve(p, mouth + vec2(0.0f, -0.01f), 0.07f, -0.035f, 0.011f); });
            break;
        case BossMood::SoSo:
            c.Paint(ink, [&](vec2 p) { return Segment(p, mouth + vec2(-0.06f, 0.008f), mouth + vec2(0.06f, -0.01f), 0.010f); });
            break;
        case BossMood::Delighted: {
            const Color open(0.45f, 0.12f, 0.16f), teeth(1.0f, 1.0f, 1.0f);
            auto grin = [&](vec2 p) { return std::max(Ellipse(p, mouth + vec2(0.0f, 0.01f), {0.095f, 0.07f}), p.y - (mouth.y + 0.01f)); };
            c.Paint(open, grin);
            c.Paint(teeth, [&](vec2 p) { return std::max(grin(p), (mouth.y - 0.015f) - p.y); });
            c.Paint(Color(1.0f, 0.45f, 0.45f, 0.35f), [](vec2 p) {
                return std::min(Circle(p, {0.37f, 0.49f}, 0.035f), Circle(p, {0.63f, 0.49f}, 0.035f));
            });
            break;
        }
        case BossMood::Briefing:
            c.Paint(ink, [&](vec2 p) { return Curve(p, mouth, 0.055f, 0.015f, 0.009f); });
            break;
    }
    if (mood == BossMood::Angry) {
        // A throbbing vein mark at the temple.
        const vec2 at{0.66f, 0.70f};
        c.Paint(Color(0.86f, 0.20f, 0.22f), [&](vec2 p) {
            return std::min(Segment(p, at + vec2(-0.03f, 0.0f), at + vec2(0.03f, 0.0f), 0.008f),
                            Segment(p, at + vec2(0.0f, -0.03f), at + vec2(0.0f, 0.03f), 0.008f));
        });
    }

    return Pixels(c);
}

}  // namespace

BossPortraitPixels PaintBossPortrait(BossMood mood, int size, BossPart part) { return {mood, size, Draw(mood, size, part), part}; }

std::shared_ptr<engine::Picture> BlankBossPortrait(int size) {
    auto texture = engine::Texture2D::Create(size, size);
    texture->Name("Boss portrait");
    const float s = static_cast<float>(size);
    return engine::Picture::Create(texture, engine::Rect{0, 0, s, s}, {0.5f, 0.5f});
}

void FillBossPortrait(engine::Texture2D& texture, BossPortraitPixels painted) {
    texture.SetPixels(std::move(painted.rgba));
    texture.Apply(engine::MipmapUpdate::Rebuild);
}

std::shared_ptr<engine::Picture> MakeBossPortrait(BossPortraitPixels painted) {
    std::shared_ptr<engine::Picture> picture = BlankBossPortrait(painted.size);
    FillBossPortrait(*picture->Texture(), std::move(painted));
    return picture;
}

std::vector<BossPortraitPixels> PaintBossPortraits(std::span<const BossMood> moods, int size) {
    return engine::ParallelLoad(moods.size(), [&](std::size_t i) { return PaintBossPortrait(moods[i], size); });
}

std::future<std::vector<BossPortraitPixels>> PaintBossPortraitsInBackground(std::vector<BossMood> moods, int size) {
    return std::async(std::launch::async, [moods = std::move(moods), size] { return PaintBossPortraits(moods, size); });
}

std::shared_ptr<engine::Picture> BossPortrait(BossMood mood, int size, BossPart part) {
    return MakeBossPortrait(PaintBossPortrait(mood, size, part));
}

std::vector<BossPortraitPixels> PaintBriefingParts(int size) {
    constexpr BossPart kParts[] = {BossPart::Torso, BossPart::Head, BossPart::HeadEyesShut};
    return engine::ParallelLoad(std::size(kParts), [&](std::size_t i) { return PaintBossPortrait(BossMood::Briefing, size, kParts[i]); });
}

std::future<std::vector<BossPortraitPixels>> PaintBriefingInBackground(int size) {
    return std::async(std::launch::async, [size] { return PaintBriefingParts(size); });
}

}  // namespace Corvane::Covertake::App
