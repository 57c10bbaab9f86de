#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {
namespace {

TEST(Color, EqualityUsesTheSumOfSquaredDifferences) {
    const Color base(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_TRUE(base == base);
    EXPECT_TRUE(base == Color(0.2f, 0.4f, 0.6f + 5e-6f, 1.0f));
    EXPECT_FALSE(base == Color(0.2f, 0.4f, 0.6f + 2e-5f, 1.0f));
    EXPECT_TRUE(base != Color(0.2f, 0.4f, 0.6f, 0.9f));
    // Each channel alone is inside the tolerance; together they are not.
    const Color zero(0, 0, 0, 0);
    EXPECT_TRUE(zero == Color(6e-6f, 0, 0, 0));
    EXPECT_FALSE(zero == Color(6e-6f, 6e-6f, 6e-6f, 6e-6f));
    EXPECT_TRUE(zero == Color(4e-6f, 4e-6f, 4e-6f, 4e-6f));
}

TEST(Color, DefaultsAndConstants) {
    EXPECT_TRUE(Color() == Color::kClear);
    EXPECT_EQ(Color(1, 0, 0).a, 1.0f);  // alpha defaults to opaque when channels are given
    EXPECT_TRUE(Color(1, 1, 1) == Color::kWhite);
    EXPECT_TRUE(Color(0, 0, 0) == Color::kBlack);
    EXPECT_FALSE(Color::kBlack == Color::kClear);
    EXPECT_TRUE(Color(Color::kRed.ToVec4()) == Color::kRed);
}

TEST(Color, LerpClampsT) {
    EXPECT_TRUE(Lerp(Color::kBlack, Color::kWhite, 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(Lerp(Color::kClear, Color::kRed, 2.0f) == Color::kRed);
    EXPECT_TRUE(Lerp(Color::kClear, Color::kRed, -1.0f) == Color::kClear);
}

TEST(Rect, ContainsIsHalfOpen) {
    const Rect r{10, 20, 100, 50};  // x 10..110, y 20..70
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},      // bottom-left corner belongs to the rect
        {109.99f, 69.99f, true},
        {110, 40, false},    // right edge does not
        {50, 70, false},     // top edge does not
        {110, 70, false},
        {9.99f, 40, false},
        {50, 19.99f, false},
        {60, 45, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Contains({c.x, c.y}), c.inside) << c.x << ", " << c.y;
    }
    // Neighbours sharing an edge never both contain a point on it.
    const Rect right{110, 20, 100, 50};
    EXPECT_TRUE(right.Contains({110, 40}));
    EXPECT_FALSE((Rect{0, 0, 0, 10}.Contains({0, 5})));
}

TEST(Rect, EdgesAndOverlap) {
    const Rect r = Rect::MinMax(-5, 0, 5, 20);
    EXPECT_EQ(r, (Rect{-5, 0, 10, 20}));
    EXPECT_EQ(r.XMin(), -5);
    EXPECT_EQ(r.XMax(), 5);
    EXPECT_EQ(r.YMin(), 0);
    EXPECT_EQ(r.YMax(), 20);
    EXPECT_EQ(r.Center(), glm::vec2(0, 10));
    EXPECT_EQ(r.Size(), glm::vec2(10, 20));
    EXPECT_TRUE(r.Overlaps(Rect{4, 19, 10, 10}));
    EXPECT_TRUE(r.Overlaps(Rect{-1, 1, 1, 1}));   // inside
    EXPECT_FALSE(r.Overlaps(Rect{5, 0, 10, 20}));  // touching edges only
    EXPECT_FALSE(r.Overlaps(Rect{-5, 20, 10, 20}));
    EXPECT_FALSE(r.Overlaps(Rect{50, 50, 1, 1}));
}

}  // namespace
}  // namespace engine
