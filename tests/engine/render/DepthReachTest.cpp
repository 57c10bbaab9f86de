#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/render/gl/MeshBatches.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using gl::DepthReach;
using gl::PixelRect;
using gl::ReachedPixels;

// A right-handed GL projection looking down -Z from the origin; spheres are placed in front of it.
glm::mat4 View() { return glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f); }

TEST(DepthReachTest, PixelsOfWhatTheItemsReach) {
    struct Case {
        const char* name;
        std::vector<std::pair<glm::vec3, float>> spheres;  // centre, radius
        int x, y, width, height;                             // the viewport
        PixelRect expected;                                  // exact where the answer is a rule
        bool exact;
    };
    const Case cases[] = {
        {"nothing reached", {}, 0, 0, 100, 100, {}, true},
        {"behind the camera plane: all of it", {{{0.0f, 0.0f, 0.5f}, 1.0f}}, 10, 20, 100, 50, {10, 20, 110, 70}, true},
        {"straddling the camera plane", {{{0.0f, 0.0f, -0.5f}, 1.0f}}, 0, 0, 64, 64, {0, 0, 64, 64}, true},
        {"wholly beside the view: nothing", {{{50.0f, 0.0f, -5.0f}, 1.0f}}, 0, 0, 100, 100, {}, true},
        {"partly off the right edge: clamped", {{{3.0f, 0.0f, -5.0f}, 1.0f}}, 0, 0, 100, 100, {}, false},
        {"small in the middle", {{{0.0f, 0.0f, -10.0f}, 0.5f}}, 0, 0, 100, 100, {}, false},
        {"two apart: the box around both", {{{-2.0f, -1.0f, -10.0f}, 0.3f}, {{2.0f, 1.0f, -10.0f}, 0.3f}}, 0, 0, 100, 100, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DepthReach reach;
        for (const auto& [centre, radius] : c.spheres) reach.Add(View(), centre, radius);
        const PixelRect r = ReachedPixels(reach, c.x, c.y, c.width, c.height);
        if (c.exact) {
            EXPECT_EQ(r.x0, c.expected.x0);
            EXPECT_EQ(r.y0, c.expected.y0);
            EXPECT_EQ(r.x1, c.expected.x1);
            EXPECT_EQ(r.y1, c.expected.y1);
            continue;
        }
        // Inside the viewport, not empty, and holding every sphere's projected centre and extent.
        ASSERT_GT(r.Area(), 0);
        EXPECT_GE(r.x0, c.x);
        EXPECT_GE(r.y0, c.y);
        EXPECT_LE(r.x1, c.x + c.width);
        EXPECT_LE(r.y1, c.y + c.height);
        EXPECT_LT(r.Area(), static_cast<long>(c.width) * c.height);
        for (const auto& [centre, radius] : c.spheres) {
            for (const glm::vec3 edge : {glm::vec3(radius, 0, 0), glm::vec3(-radius, 0, 0), glm::vec3(0, radius, 0),
                                         glm::vec3(0, -radius, 0), glm::vec3(0)}) {
                const glm::vec4 clip = View() * glm::vec4(centre + edge, 1.0f);
                const float px = c.x + (clip.x / clip.w * 0.5f + 0.5f) * c.width;
                const float py = c.y + (clip.y / clip.w * 0.5f + 0.5f) * c.height;
                if (px < c.x || px > c.x + c.width || py < c.y || py > c.y + c.height) continue;
                EXPECT_LE(r.x0, px);
                EXPECT_GE(r.x1, px);
                EXPECT_LE(r.y0, py);
                EXPECT_GE(r.y1, py);
            }
        }
    }
}

// The depth a frame's clear left alone still holds an earlier frame's surfaces; what this frame
// draws must never be hidden by them. A near quad leaves its depth in one corner, then moves to the
// opposite one while a farther quad appears where it was. The quads are small, so that what they
// reach is a small part of the image and the clear leaves depth to the renderer's own draw.
TEST_F(RenderTest, AnEarlierFramesDepthNeverHidesWhatIsDrawnNow) {
    MakeCamera("Camera");
    MeshRenderer* backdrop = MakeQuad("Backdrop", Color::kBlue, {0, 0, 0}, 8.0f);
    backdrop->SharedMaterial()->Queue(DrawQueue::Backdrop);
    MeshRenderer* nearQuad = MakeQuad("Near", Color::kGreen, {-0.5f, 0.5f, -1.0f}, 0.3f);
    MeshRenderer* farQuad = MakeQuad("Far", Color::kRed, {-0.6f, 0.6f, 1.0f}, 0.5f);
    farQuad->GetSceneObject()->SetActive(false);

    World().Step();
    const ScreenImage first = GetRenderer().ReadScreen();
    // Where the near quad is on screen (the screen's rows run from the top).
    int nearX = -1, nearY = -1;
    for (int y = 0; y < 64 && nearX < 0; ++y) {
        for (int x = 0; x < 64 && nearX < 0; ++x) {
            if (Near(first.Pixel(x, y), {0, 255, 0, 255}, 0)) nearX = x + 1, nearY = y + 1;
        }
    }
    ASSERT_GE(nearX, 0) << "the near quad is not on screen";

    nearQuad->GetTransform().Position({0.5f, -0.5f, -1.0f});
    farQuad->GetSceneObject()->SetActive(true);
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(nearX, nearY), {255, 0, 0, 255}, 0)) << "at " << nearX << ", " << nearY;
    EXPECT_TRUE(Near(ScreenPixel(63 - nearX, 63 - nearY), {0, 255, 0, 255}, 0));

    // With only the backdrop left, the next frame has nothing to test depth; then the far quad
    // comes back alone, still in front of the backdrop everywhere it covers.
    nearQuad->GetSceneObject()->SetActive(false);
    farQuad->GetSceneObject()->SetActive(false);
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(nearX, nearY), {0, 0, 255, 255}, 0));
    farQuad->GetSceneObject()->SetActive(true);
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(nearX, nearY), {255, 0, 0, 255}, 0));
}

}  // namespace
}  // namespace engine::test
