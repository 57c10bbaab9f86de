#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/platform/Random.h"
#include "game/casting/ShootingModelsData.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

using ModelList = std::vector<engine::Ref<ShootingModel>>;

// Templates named by gender and roster position among their gender: "M1", "F1", "M2"...
class ShootingModelsDataTest : public ::testing::Test {
protected:
    ShootingModelsData Roster(const std::string& genders) {
        ModelList models;
        int males = 0, females = 0;
        for (char g : genders) {
            const bool male = g == 'M';
            const std::string name = male ? "M" + std::to_string(++males) : "F" + std::to_string(++females);
            auto* model = world.Templates().CreateObject(name)->AddComponent<ShootingModel>();
            model->Configure({nullptr, male});
            models.emplace_back(model);
        }
        return ShootingModelsData(models);
    }

    static std::string Names(const ModelList& models) {
        std::string out;
        for (const auto& model : models) out += (out.empty() ? "" : " ") + model->GetSceneObject()->Name();
        return out;
    }
    // "MMFF" for a line-up of two males then two females.
    static std::string Genders(const ModelList& models) {
        std::string out;
        for (const auto& model : models) out += model->IsMale() ? 'M' : 'F';
        return out;
    }

    engine::test::TestWorld world;
};

TEST_F(ShootingModelsDataTest, LineUpsListMalesThenFemalesWithoutRepeats) {
    const ShootingModelsData roster = Roster("MFMFM");  // three males, two females, interleaved
    struct Case {
        int males, females;
        std::string genders;
        std::uint64_t draws;  // one random draw per model taken
    } cases[] = {
        {2, 2, "MMFF", 4}, {1, 1, "MF", 2},     {5, 0, "MMM", 3}, {0, 5, "FF", 2}, {9, 9, "MMMFF", 5},
        {0, 0, "", 0},     {-1, -3, "", 0},     {-2, 1, "F", 1},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            engine::Random::Seed(seed);
            const ModelList lineUp = roster.GetRandomizedModels(c.males, c.females);
            EXPECT_EQ(Genders(lineUp), c.genders) << c.males << "/" << c.females << " seed " << seed;
            EXPECT_EQ(engine::Random::DrawCount(), c.draws) << c.males << "/" << c.females;
            std::set<engine::Object*> distinct;
            for (const auto& model : lineUp) distinct.insert(model.Get());
            EXPECT_EQ(distinct.size(), lineUp.size()) << "no model twice: " << Names(lineUp);
        }
    }
    EXPECT_EQ(Names(roster.AllModels()), "M1 F1 M2 F2 M3") << "the roster itself never changes";
}

TEST_F(ShootingModelsDataTest, DrawsAreRandomAndCoverThePool) {
    const ShootingModelsData roster = Roster("MFMFM");
    std::set<std::string> firstMale, firstFemale, orders;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        engine::Random::Seed(seed);
        const ModelList lineUp = roster.GetRandomizedModels(3, 2);
        firstMale.insert(lineUp[0]->GetSceneObject()->Name());
        firstFemale.insert(lineUp[3]->GetSceneObject()->Name());
        orders.insert(Names(lineUp));
    }
    EXPECT_EQ(firstMale, (std::set<std::string>{"M1", "M2", "M3"}));
    EXPECT_EQ(firstFemale, (std::set<std::string>{"F1", "F2"}));
    EXPECT_EQ(orders.size(), 12u) << "every order of 3 males x 2 females turns up";
}

TEST_F(ShootingModelsDataTest, ForcedFirstModelIsTheFirstOfItsGenderInRosterOrder) {
    const ShootingModelsData roster = Roster("FMFMM");  // first male is M1 at position 2
    struct Case {
        int males, females;
        bool isMale;
        std::string first;
        std::string genders;
    } cases[] = {
        {2, 2, true, "M1", "MMFF"},
        {0, 2, true, "M1", "MFF"},     // forced even when its gender's count is 0
        {2, 2, false, "F1", "FMMF"},   // the male block sits between the forced female and the rest
        {1, 0, false, "F1", "FM"},
        {5, 5, true, "M1", "MMMFF"},
        {0, 0, false, "F1", "F"},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            engine::Random::Seed(seed);
            const ModelList lineUp = roster.GetRandomidedModelsForceFirstCharacter(c.males, c.females, c.isMale);
            ASSERT_FALSE(lineUp.empty());
            EXPECT_EQ(lineUp[0]->GetSceneObject()->Name(), c.first);
            EXPECT_EQ(Genders(lineUp), c.genders) << Names(lineUp);
            EXPECT_EQ(std::count(lineUp.begin(), lineUp.end(), lineUp[0]), 1) << "the forced model is not drawn again";
            EXPECT_EQ(engine::Random::DrawCount(), lineUp.size() - 1) << "the forced model costs no draw";
        }
    }
}

TEST_F(ShootingModelsDataTest, MissingGenderAndEmptyRosterFailWithIndexOutOfRange) {
    const ShootingModelsData males = Roster("MMM");
    EXPECT_THROW(males.GetRandomidedModelsForceFirstCharacter(2, 2, false), std::out_of_range);
    EXPECT_EQ(males.AllModels().size(), 3u);
    const ShootingModelsData females = Roster("FF");
    EXPECT_THROW(females.GetRandomidedModelsForceFirstCharacter(0, 1, true), std::out_of_range);
    const ShootingModelsData empty;
    EXPECT_THROW(empty.GetRandomizedModel(), std::out_of_range);
    EXPECT_TRUE(empty.GetRandomizedModels(3, 3).empty()) << "counts beyond the pools are not errors";
}

TEST_F(ShootingModelsDataTest, SingleRandomModelIsAnyModelWhateverItsGender) {
    const ShootingModelsData one = Roster("F");
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        engine::Random::Seed(seed);
        EXPECT_EQ(one.GetRandomizedModel(), one.AllModels()[0]);
    }
    const ShootingModelsData roster = Roster("MFMFM");
    std::set<std::string> seen;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        engine::Random::Seed(seed);
        seen.insert(roster.GetRandomizedModel()->GetSceneObject()->Name());
        EXPECT_EQ(engine::Random::DrawCount(), 1u);
    }
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace Corvane::Covertake
