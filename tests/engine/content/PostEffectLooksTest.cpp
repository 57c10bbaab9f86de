#include "tests/engine/render/ColourPatchesFixture.h"

#include <glm/geometric.hpp>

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

// A studio photo in miniature, 8 x 8 patches of 8 x 8 pixels: each row a backdrop colour of the
// shipped palette (the initial grey first) lit from full down to shadow, with skin tones and
// clothes across it. Thumbnails are judged on it in CIE L*a*b*, the space in which a distance of
// about 2.3 is just noticeable side by side; 10 on average over the picture reads as another look
// at a glance, even at thumbnail size.
class LookThumbnails : public RenderTest {
protected:
    static constexpr int kPatches = 8;
    void SetUp() override {
        RenderTest::SetUp();
        camera = MakeCamera("Effect Camera");
        const glm::vec3 backdrops[kPatches] = {{0.78f, 0.78f, 0.80f}, {0.95f, 0.60f, 0.70f}, {0.36f, 0.62f, 0.95f},
                                               {0.40f, 0.84f, 0.64f}, {0.98f, 0.80f, 0.26f}, {0.96f, 0.40f, 0.28f},
                                               {0.56f, 0.34f, 0.86f}, {0.20f, 0.21f, 0.26f}};
        const glm::vec3 people[4] = {{0.95f, 0.82f, 0.74f}, {0.79f, 0.56f, 0.38f}, {0.36f, 0.23f, 0.15f}, {0.85f, 0.26f, 0.16f}};
        auto photo = Texture2D::Create(kPatches, kPatches, TextureFormat::RGBA32, Mipmaps::None);
        photo->Filter(FilterMode::Point);
        for (int y = 0; y < kPatches; ++y) {
            for (int x = 0; x < kPatches; ++x) {
                // Columns 0..3: the backdrop from fully lit to shadow; 4..7: a person in front of it.
                const glm::vec3 c = x < 4 ? backdrops[y] * (1.0f - 0.17f * static_cast<float>(x)) : people[(x + y) % 4];
                photo->SetPixel(x, y, {static_cast<std::uint8_t>(c.r * 255.0f + 0.5f), static_cast<std::uint8_t>(c.g * 255.0f + 0.5f),
                                       static_cast<std::uint8_t>(c.b * 255.0f + 0.5f), 255});
            }
        }
        photo->Apply();
        MeshRenderer* quad = MakeQuad("Photo", Color::kWhite, {0, 0, 0}, 8.0f);
        quad->Material()->MainTexture(photo);
    }

    ScreenImage Render(const PostEffect::Setup& setup) {
        for (PostEffect* old : camera->GetSceneObject()->GetComponents<PostEffect>()) old->Enabled(false);
        camera->GetSceneObject()->AddComponent<PostEffect>()->Configure(setup);
        World().Step();
        return GetRenderer().ReadScreen();
    }

    static glm::vec3 Lab(glm::vec3 srgb) {
        auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
        const glm::vec3 l(linear(srgb.r), linear(srgb.g), linear(srgb.b));
        const glm::vec3 xyz(0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b, 0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b,
                            0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b);
        auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
        const float fx = f(xyz.x / 0.9505f), fy = f(xyz.y), fz = f(xyz.z / 1.089f);
        return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
    }
    // The mean colour of patch (x, y), over its inner pixels, in L*a*b*.
    static glm::vec3 PatchLab(const ScreenImage& image, int x, int y) {
        glm::vec3 sum(0.0f);
        for (int py = 2; py < 6; ++py) {
            for (int px = 2; px < 6; ++px) {
                const Color32 c = image.Pixel(x * 8 + px, y * 8 + py);
                sum += glm::vec3(c.r, c.g, c.b) / 255.0f;
            }
        }
        return Lab(sum / 16.0f);
    }

    Camera* camera = nullptr;
    std::vector<PostEffectLook> looks = LoadPostEffectLooks(ContentDir() / "looks.json");
};

TEST_F(LookThumbnails, EveryPairOfLooksDiffersByTenDeltaEOnTheSamePhoto) {
    std::vector<std::vector<glm::vec3>> labs;
    for (const PostEffectLook& look : looks) {
        const ScreenImage image = Render(look.setup);
        std::vector<glm::vec3> patches;
        for (int y = 0; y < kPatches; ++y)
            for (int x = 0; x < kPatches; ++x) patches.push_back(PatchLab(image, x, y));
        labs.push_back(std::move(patches));
    }
    for (std::size_t a = 0; a < looks.size(); ++a) {
        for (std::size_t b = a + 1; b < looks.size(); ++b) {
            // Both the picture's mean colour and its patches, one by one, on average: two looks of
            // the same mean can still part by contrast (a soft grey and a hard one).
            glm::vec3 meanA(0.0f), meanB(0.0f);
            double sum = 0;
            for (std::size_t i = 0; i < labs[a].size(); ++i) {
                sum += glm::length(labs[a][i] - labs[b][i]);
                meanA += labs[a][i];
                meanB += labs[b][i];
            }
            const double patches = sum / static_cast<double>(labs[a].size());
            const double mean = glm::length(meanA - meanB) / static_cast<float>(labs[a].size());
            EXPECT_GE(mean, 10.0) << looks[a].name << " vs " << looks[b].name << ": the mean colours";
            EXPECT_GE(patches, 10.0) << looks[a].name << " vs " << looks[b].name << ": patch by patch";
        }
    }
}

TEST_F(LookThumbnails, NoLookBlowsABackdropOutOrBandsItsLight) {
    // Along a backdrop's light, from full to shadow, a look keeps the steps smooth (no jump much
    // larger than the step it was given: posterised bands read as streaks) and never burns a lit
    // backdrop to white.
    // The corners' vignette and the grain are left out: they are not the look's tones.
    for (const PostEffectLook& look : looks) {
        PostEffect::Setup tones = look.setup;
        tones._vignette = 0.0f;
        tones._grain = 0.0f;
        const ScreenImage image = Render(tones);
        for (int y = 0; y < kPatches; ++y) {
            const glm::vec3 lit = PatchLab(image, 0, y);
            EXPECT_LT(lit.x, 97.0f) << look.name << " burns backdrop " << y << " to white";
            for (int x = 1; x < 4; ++x) {
                const float step = glm::length(PatchLab(image, x - 1, y) - PatchLab(image, x, y));
                EXPECT_LT(step, 30.0f) << look.name << ", backdrop " << y << ", light step " << x;
                EXPECT_GT(PatchLab(image, x - 1, y).x, PatchLab(image, x, y).x - 1.0f)
                    << look.name << ", backdrop " << y << ": the shadow comes out lighter than the light";
            }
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
