#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

#include "game/art/Roster.h"

// The shipped roster: enough models of each gender for the casting pools, each easy to tell apart.
namespace Corvane::Covertake {
namespace {

using namespace engine;

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

TEST(ShippedRosterTest, EightModelsFourOfEachGenderThatLookDifferent) {
    const auto models = LoadRoster(ContentDir() / "roster.json");
    ASSERT_GE(models.size(), 8u);
    int males = 0;
    for (const auto& model : models) males += model.gender == MannequinGender::Male;
    EXPECT_GE(males, 4);
    EXPECT_GE(static_cast<int>(models.size()) - males, 4);
    std::set<std::tuple<HairStyle, LowerGarment, Sleeves>> cuts;
    for (std::size_t a = 0; a < models.size(); ++a) {
        cuts.insert({models[a].hairStyle, models[a].lower, models[a].sleeves});
        for (std::size_t b = a + 1; b < models.size(); ++b) {
            EXPECT_GT(Distance(models[a].top, models[b].top), 0.25f) << models[a].name << " and " << models[b].name
                                                                     << " wear much the same top";
            EXPECT_NE(models[a].name, models[b].name);
        }
    }
    EXPECT_EQ(cuts.size(), models.size()) << "no two models share hair style, lower garment and sleeves";
}

TEST(ShippedRosterTest, HairReadsAsTheModelsGender) {
    // The casting stage is judged on gender: a bun or long hair on a man, a crop on a woman, makes
    // the model read as the other one at a glance.
    const std::set<HairStyle> mens{HairStyle::Buzz, HairStyle::Short, HairStyle::SidePart, HairStyle::Quiff, HairStyle::Afro};
    const std::set<HairStyle> womens{HairStyle::Bob, HairStyle::Ponytail, HairStyle::Bun, HairStyle::Long};
    int bearded = 0;
    for (const auto& model : LoadRoster(ContentDir() / "roster.json")) {
        const bool male = model.gender == MannequinGender::Male;
        EXPECT_TRUE((male ? mens : womens).contains(model.hairStyle)) << model.name << "'s hair is the other gender's";
        EXPECT_TRUE(male || model.beard == Beard::None) << model.name << " is a woman with a beard";
        bearded += model.beard != Beard::None;
    }
    EXPECT_GE(bearded, 2) << "some men wear a beard or stubble";
}

}  // namespace
}  // namespace Corvane::Covertake
