#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "game/finishing/CoverLayout.h"

namespace {

using namespace Corvane::Covertake;
using engine::Rect;

// A portrait cover 300 x 400 with its origin at the bottom left: margins 12, bands 68 high.
constexpr Rect kCover{0.0f, 0.0f, 300.0f, 400.0f};

TEST(CoverLayout, OneScaleFitsTheWidestAndTheTallestPicture) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> sizes;
        glm::vec2 box;
        float scale;
    } cases[] = {
        {"the widest decides", {{1000.0f, 120.0f}, {500.0f, 120.0f}}, {400.0f, 100.0f}, 0.4f},
        {"the tallest decides", {{200.0f, 100.0f}, {300.0f, 200.0f}}, {600.0f, 50.0f}, 0.25f},
        {"small pictures grow", {{100.0f, 20.0f}}, {300.0f, 40.0f}, 2.0f},
        {"the widest and the tallest may be different pictures", {{900.0f, 50.0f}, {100.0f, 150.0f}}, {450.0f, 100.0f}, 0.5f},
        {"no pictures", {}, {300.0f, 40.0f}, 0.0f},
        {"an empty box", {{100.0f, 20.0f}}, {0.0f, 40.0f}, 0.0f},
        {"an empty picture", {{0.0f, 20.0f}}, {300.0f, 40.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CoverLayout::OneScaleToFit(c.sizes, c.box), c.scale) << c.what;
    }
}

// Titles of one font at one size: one cap height for all, the widest just fitting between the
// margins, none taller than the masthead band.
TEST(CoverLayout, TitlesShareOneCapHeightAndFitTheCover) {
    const std::vector<glm::vec2> titles{{1150.0f, 128.0f}, {690.0f, 128.0f}, {820.0f, 131.0f}};
    const float scale = CoverLayout::TitleScale(titles, kCover);
    const CoverLayout::Guides guides = CoverLayout::GuidesFor(kCover);
    float widest = 0.0f;
    for (const glm::vec2& title : titles) {
        EXPECT_LE(title.x * scale, guides.masthead.width + 1e-3f);
        EXPECT_LT(title.y * scale, guides.masthead.height);
        widest = std::max(widest, title.x * scale);
    }
    EXPECT_NEAR(widest, kCover.width - 2.0f * CoverLayout::kMargin * kCover.width, 1e-3f) << "the widest fills the width";
    // A very short title list is limited by the band's height instead.
    const std::vector<glm::vec2> shortTitle{{200.0f, 128.0f}};
    EXPECT_LT(shortTitle[0].x * CoverLayout::TitleScale(shortTitle, kCover), guides.masthead.width);
    EXPECT_LT(shortTitle[0].y * CoverLayout::TitleScale(shortTitle, kCover), guides.masthead.height);
}

TEST(CoverLayout, GuidesStayInsideTheMarginsAndTheColumnsBetweenTheBands) {
    for (const Rect cover : {kCover, Rect{-326.0f, -435.0f, 652.0f, 870.0f}}) {
        const CoverLayout::Guides g = CoverLayout::GuidesFor(cover);
        const float margin = CoverLayout::kMargin * cover.width;
        for (const Rect& guide : {g.masthead, g.foot, g.left, g.right}) {
            EXPECT_GE(guide.XMin(), cover.XMin() + margin - 1e-3f);
            EXPECT_LE(guide.XMax(), cover.XMax() - margin + 1e-3f);
            EXPECT_GE(guide.YMin(), cover.YMin() + margin - 1e-3f);
            EXPECT_LE(guide.YMax(), cover.YMax() - margin + 1e-3f);
        }
        EXPECT_FLOAT_EQ(g.masthead.YMax(), cover.YMax() - margin);
        EXPECT_FLOAT_EQ(g.foot.YMin(), cover.YMin() + margin);
        EXPECT_FLOAT_EQ(g.left.YMin(), g.foot.YMax());
        EXPECT_FLOAT_EQ(g.left.YMax(), g.masthead.YMin());
        EXPECT_FALSE(g.left.Overlaps(g.right));
    }
}

// A title always lands in a band, centred across the cover, and never on the head when a band is free.
TEST(CoverLayout, ATitleSnapsToABandClearOfTheHead) {
    const glm::vec2 size{240.0f, 40.0f};
    const CoverLayout::Guides g = CoverLayout::GuidesFor(kCover);
    const float top = g.masthead.YMax() - size.y * 0.5f;
    const float foot = g.foot.YMin() + size.y * 0.5f;
    struct Case {
        const char* what;
        glm::vec2 drop;
        std::optional<Rect> head;
        float y;
    } cases[] = {
        {"dropped high, no head known", {60.0f, 300.0f}, std::nullopt, top},
        {"dropped low, no head known", {250.0f, 90.0f}, std::nullopt, foot},
        {"dropped in the middle goes up", {150.0f, 200.0f}, std::nullopt, top},
        {"dropped off the top edge", {150.0f, 420.0f}, std::nullopt, top},
        {"a head clear of both bands: the drop decides", {150.0f, 80.0f}, Rect{110.0f, 200.0f, 80.0f, 100.0f}, foot},
        {"a head at the top sends it to the foot", {150.0f, 380.0f}, Rect{110.0f, 300.0f, 80.0f, 90.0f}, foot},
        {"a head just reaching into the masthead", {150.0f, 380.0f}, Rect{130.0f, 250.0f, 40.0f, 100.0f}, foot},
        {"a head low on the photo keeps it up", {150.0f, 20.0f}, Rect{110.0f, 10.0f, 80.0f, 90.0f}, top},
        {"a huge head: the band that covers less of it", {150.0f, 380.0f}, Rect{0.0f, 0.0f, 300.0f, 360.0f}, top},
    };
    for (const Case& c : cases) {
        const glm::vec2 at = CoverLayout::SnapTitle(c.drop, size, kCover, c.head);
        EXPECT_FLOAT_EQ(at.x, 150.0f) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.what;
        const Rect box = CoverLayout::Box(at, size);
        EXPECT_TRUE(box.XMin() >= kCover.XMin() && box.XMax() <= kCover.XMax() && box.YMin() >= kCover.YMin() &&
                    box.YMax() <= kCover.YMax())
            << c.what << ": inside the cover";
    }
}

TEST(CoverLayout, ALineSnapsToAColumnWhenNearOrOverTheHead) {
    const glm::vec2 size{90.0f, 40.0f};
    const float margin = CoverLayout::kMargin * kCover.width;  // 12
    const float left = margin + size.x * 0.5f;                  // 57
    const float right = kCover.width - margin - size.x * 0.5f;  // 243
    const Rect head{100.0f, 230.0f, 100.0f, 110.0f};
    const Rect title{12.0f, 320.0f, 276.0f, 40.0f};
    struct Case {
        const char* what;
        glm::vec2 drop;
        std::optional<Rect> head;
        std::optional<Rect> title;
        glm::vec2 expected;
    } cases[] = {
        {"near the left column", {80.0f, 200.0f}, std::nullopt, std::nullopt, {left, 200.0f}},
        {"near the right column", {220.0f, 150.0f}, std::nullopt, std::nullopt, {right, 150.0f}},
        {"in the middle, nothing to avoid: stays", {150.0f, 150.0f}, std::nullopt, std::nullopt, {150.0f, 150.0f}},
        {"in the middle over the head: to the nearer column", {160.0f, 280.0f}, head, std::nullopt, {right, 280.0f}},
        {"in the middle below the head: stays", {150.0f, 120.0f}, head, std::nullopt, {150.0f, 120.0f}},
        {"half off the left edge", {10.0f, 100.0f}, std::nullopt, std::nullopt, {left, 100.0f}},
        {"half off the bottom", {220.0f, 5.0f}, std::nullopt, std::nullopt, {right, margin + size.y * 0.5f}},
        {"on the title's band: below it", {60.0f, 330.0f}, std::nullopt, title, {left, 320.0f - size.y * 0.5f}},
        {"just under the title, touching it", {60.0f, 305.0f}, std::nullopt, title, {left, 320.0f - size.y * 0.5f}},
        {"clear of the title", {60.0f, 250.0f}, std::nullopt, title, {left, 250.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec2 at = CoverLayout::SnapLine(c.drop, size, kCover, c.head, c.title);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.what;
    }
    // A foot title sends a line dropped on it upward.
    const Rect footTitle{12.0f, 12.0f, 276.0f, 40.0f};
    EXPECT_FLOAT_EQ(CoverLayout::SnapLine({60.0f, 40.0f}, size, kCover, std::nullopt, footTitle).y, 52.0f + size.y * 0.5f);
}

TEST(CoverLayout, FractionsOfThePhotoBecomeCoverUnits) {
    const Rect cover{-150.0f, -200.0f, 300.0f, 400.0f};
    const Rect head = CoverLayout::FromFraction({0.4f, 0.75f, 0.2f, 0.15f}, cover);
    EXPECT_FLOAT_EQ(head.x, -30.0f);
    EXPECT_FLOAT_EQ(head.y, 100.0f);
    EXPECT_FLOAT_EQ(head.width, 60.0f);
    EXPECT_FLOAT_EQ(head.height, 60.0f);
}

}  // namespace
