#include "tests/engine/render/ColourPatchesFixture.h"

#include <cmath>
#include <fstream>
#include <set>

#include "engine/content/ContentError.h"
#include "engine/content/PostEffectLooks.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/content/ScratchDir.h"

namespace engine::test {
namespace {

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

// The colour patches through each shipped look.
class ShippedLooks : public ColourPatchesTest {
protected:
    // The image through the named look, or without an effect for null.
    ScreenImage Render(const char* lookName) {
        if (!lookName) return ColourPatchesTest::Render(nullptr);
        const PostEffectLook* look = FindLook(looks, lookName);
        if (!look) throw std::runtime_error(std::string("no look ") + lookName + " in looks.json");
        return ColourPatchesTest::Render(&look->setup);
    }
    static double MeanDifference(const ScreenImage& a, const ScreenImage& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
        }
        return sum / (a.rgba.size() / 4 * 3);
    }

    std::vector<PostEffectLook> looks = LoadPostEffectLooks(ContentDir() / "looks.json");
};

TEST_F(ShippedLooks, NeutralLeavesTheImageAsItWas) {
    const ScreenImage plain = Render(nullptr);
    ASSERT_EQ(Patch(plain, 0), (Color32{200, 90, 60, 255}));
    const ScreenImage neutral = Render("Neutral");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(Patch(neutral, i), Patch(plain, i), 2)) << "patch " << i;
    EXPECT_EQ(GetRenderer().LastFrameStats().postPasses, 1);
}

TEST_F(ShippedLooks, EachChangesTheImageAsItsNameSays) {
    const ScreenImage plain = Render(nullptr);
    const Color32 grey = Patch(plain, 3);

    const ScreenImage mono = Render("Mono");
    for (std::size_t i = 0; i < mono.rgba.size(); i += 4) {
        ASSERT_LE(std::abs(mono.rgba[i] - mono.rgba[i + 1]), 1) << "pixel " << i / 4;
        ASSERT_LE(std::abs(mono.rgba[i + 1] - mono.rgba[i + 2]), 1) << "pixel " << i / 4;
    }
    EXPECT_GT(Patch(mono, 1).r, Patch(mono, 2).r);  // green is brighter than blue in grey too

    const ScreenImage sepia = Render("Sepia");
    for (int i = 0; i < 4; ++i) {
        const Color32 p = Patch(sepia, i);
        EXPECT_GT(p.r, p.g) << "patch " << i;
        EXPECT_GT(p.g, p.b) << "patch " << i;
    }
    // Toning replaces the hues: the blue patch turns brown as well.
    EXPECT_GT(Patch(sepia, 2).r, Patch(sepia, 2).b + 10);

    const Color32 warm = Patch(Render("Warm Film"), 3);
    EXPECT_GT(warm.r - warm.b, grey.r - grey.b + 15);
    const Color32 cool = Patch(Render("Cool"), 3);
    EXPECT_GT(cool.b - cool.r, grey.b - grey.r + 15);

    const ScreenImage pop = Render("Pop");
    std::set<int> levels;
    for (std::size_t i = 0; i < pop.rgba.size(); i += 4) levels.insert(pop.rgba[i]);
    EXPECT_LE(levels.size(), 5u);
    // More saturated: the warm patch spreads further between its channels.
    EXPECT_GT(Patch(pop, 0).r - Patch(pop, 0).b, 140 - 10);

    const ScreenImage noir = Render("Noir");
    EXPECT_LT(Patch(noir, 2).r, Patch(mono, 2).r);  // harder: darks darker
}

TEST_F(ShippedLooks, DifferClearlyFromEachOther) {
    // Every look but Neutral, which leaves the image as it was.
    std::vector<std::string> names;
    for (const PostEffectLook& look : looks) {
        if (look.name != "Neutral") names.push_back(look.name);
    }
    ASSERT_GE(names.size(), 7u);
    std::vector<ScreenImage> images;
    for (const std::string& name : names) images.push_back(Render(name.c_str()));
    for (std::size_t a = 0; a < images.size(); ++a) {
        for (std::size_t b = a + 1; b < images.size(); ++b) {
            EXPECT_GT(MeanDifference(images[a], images[b]), 6.0) << names[a] << " vs " << names[b];
        }
    }
}

TEST(PostEffectLooksTest, ReadsGradingFiltersAndCubeFilesRelativeToTheLooksFile) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "tables");
    {
        std::ofstream cube(dir / "tables" / "swap.cube");
        cube << "LUT_3D_SIZE 2\n";
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r) cube << b << " " << g << " " << r << "\n";
    }
    const auto looks = ParsePostEffectLooks(R"({"looks": [
        {"name": "Plain"},
        {"name": "Graded", "grading": {"exposure": -0.5, "saturation": 0.2, "lift": [0.1, 0.0, -0.1], "toneAmount": 0.5},
         "posterize": 4, "vignette": 0.3, "grain": 0.1},
        {"name": "Swapped", "cube": "tables/swap.cube"}]})",
                                            "looks.json", dir.Path());
    ASSERT_EQ(looks.size(), 3u);
    const PostEffect::Setup plain;
    EXPECT_EQ(looks[0].setup._grading.contrast, plain._grading.contrast);
    EXPECT_EQ(looks[0].setup._posterizeLevels, 0);
    EXPECT_TRUE(looks[0].setup._cubeFile.empty());
    const PostEffect::Setup& graded = FindLook(looks, "Graded")->setup;
    EXPECT_FLOAT_EQ(graded._grading.exposure, -0.5f);
    EXPECT_FLOAT_EQ(graded._grading.saturation, 0.2f);
    EXPECT_EQ(graded._grading.lift, glm::vec3(0.1f, 0.0f, -0.1f));
    EXPECT_FLOAT_EQ(graded._grading.toneAmount, 0.5f);
    EXPECT_EQ(graded._grading.gamma, plain._grading.gamma) << "members left out keep their defaults";
    EXPECT_EQ(graded._posterizeLevels, 4);
    EXPECT_FLOAT_EQ(graded._vignette, 0.3f);
    EXPECT_FLOAT_EQ(graded._grain, 0.1f);
    EXPECT_EQ(FindLook(looks, "Swapped")->setup._cubeFile, dir / "tables" / "swap.cube");
    EXPECT_EQ(FindLook(looks, "Sepia"), nullptr);
}

TEST(PostEffectLooksTest, RejectsBadLooksNamingTheFileAndTheLook) {
    ScratchDir dir;
    std::ofstream(dir / "broken.cube") << "LUT_3D_SIZE 2\n0 0 0\n1 0 zero\n";
    struct Case {
        const char* name;
        std::string looks;
        std::vector<std::string> fragments;
    } cases[] = {
        {"no looks", "[]", {"looks.json", "\"looks\" is empty"}},
        {"no name", R"([{"vignette": 0.2}])", {"looks[0]", "\"name\""}},
        {"two looks of one name", R"([{"name": "Mono"}, {"name": "Pop"}, {"name": "Mono"}])",
         {"looks[2] ('Mono')", "repeats the name of an earlier look"}},
        {"misspelt member", R"([{"name": "Mono", "grading": {"saturaton": 0}}])",
         {"looks[0] ('Mono') grading", "unknown member 'saturaton'"}},
        {"misspelt filter", R"([{"name": "Mono", "vignete": 0.2}])", {"looks[0] ('Mono')", "unknown member 'vignete'"}},
        {"value out of range", R"([{"name": "Hot", "grading": {"temperature": 3}}])",
         {"looks[0] ('Hot') grading", "\"temperature\" is 3, outside -1 .. 1"}},
        {"channel out of range", R"([{"name": "Hot", "grading": {"gain": [1, 9, 1]}}])", {"('Hot') grading", "\"gain\" holds 9"}},
        {"three numbers needed", R"([{"name": "Hot", "grading": {"lift": [0.1]}}])", {"('Hot') grading \"lift\"", "three numbers"}},
        {"posterize of one level", R"([{"name": "Flat", "posterize": 1}])", {"('Flat')", "\"posterize\" is 1"}},
        {"grading and cube", R"([{"name": "Both", "grading": {}, "cube": "broken.cube"}])", {"('Both')", "both"}},
        {"missing cube", R"([{"name": "Gone", "cube": "gone.cube"}])", {"('Gone')", "gone.cube"}},
        {"broken cube", R"([{"name": "Broken", "cube": "broken.cube"}])", {"('Broken')", "broken.cube", "line 3"}},
        {"number past a double", R"([{"name": "Big", "grain": 1e400}])", {"looks.json", "looks[0].grain", "out of range"}},
    };
    for (const Case& c : cases) {
        try {
            ParsePostEffectLooks(R"({"looks": )" + c.looks + "}", "looks.json", dir.Path());
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ContentError& e) {
            for (const auto& fragment : c.fragments) {
                EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << c.name << ": " << e.what();
            }
        }
    }
}


}  // namespace
}  // namespace engine::test
