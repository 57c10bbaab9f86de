/*
 * Checks the camera's JSON content from two sides: the files in the content folder must load and
 * look right, and deliberately broken ones must be refused with a useful message. The first two
 * tests load the real palette and framings and measure colours, positions and directions. The
 * parameterised tests build JSON text around one fault, write it to a scratch folder and hand the
 * path to the same loaders. They pass when a ContentError names both the file and the faulty part,
 * so rewording a loader's message means updating the expected fragments here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "engine/content/ContentError.h"
#include "engine/math/Quaternion.h"
#include "game/camera/CameraContent.h"
#include "tests/engine/content/ScratchDir.h"

namespace Corvane::Covertake {
namespace {

// The four parent_path calls climb from this source file through camera, game and tests to the
// folder that holds "content". Moving this file to another depth breaks the path.
const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

float Distance(const engine::Color& a, const engine::Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// The shipped palette: enough colours, each clearly apart from the others and from the initial
// backdrop, each button close to its backdrop.
TEST(ShippedBackdrops, AreDistinctAtAGlance) {
    const auto palette = LoadBackdropPalette(kContent / "backdrops.json");
    // Six is also the minimum the loader enforces, see the "too_few" case below.
    ASSERT_GE(palette->entries.size(), 6u);
    ASSERT_EQ(palette->Models().size(), palette->entries.size());
    for (std::size_t i = 0; i < palette->entries.size(); ++i) {
        const Background& a = palette->entries[i].model->Background();
        // An assertion that ends the test, because the lines below dereference the material.
        ASSERT_NE(a.BackgroundMaterial, nullptr);
        EXPECT_GT(Distance(a.BackgroundMaterial->MainColor(), palette->initialColor), 0.2f) << palette->entries[i].name;
        EXPECT_LT(Distance(a.ButtonColor, a.BackgroundMaterial->MainColor()), 0.1f) << palette->entries[i].name;
        // Starting at i + 1 compares each pair once and never an entry with itself; six entries
        // give 15 pairs.
        for (std::size_t j = i + 1; j < palette->entries.size(); ++j) {
            const Background& b = palette->entries[j].model->Background();
            EXPECT_GT(Distance(a.BackgroundMaterial->MainColor(), b.BackgroundMaterial->MainColor()), 0.3f)
                << palette->entries[i].name << " and " << palette->entries[j].name;
            EXPECT_GT(Distance(a.ButtonColor, b.ButtonColor), 0.3f) << palette->entries[i].name << " and " << palette->entries[j].name;
        }
    }
    // An unknown name gives null rather than an exception.
    EXPECT_NE(palette->Find("Sky"), nullptr);
    EXPECT_EQ(palette->Find("Nope"), nullptr);
}

TEST(ShippedFramings, GoFromFullHeightToTheHead) {
    const ZoomFramings framings = LoadZoomFramings(kContent / "framings.json");
    // Must end the test on a mismatch, since the loop below indexes entries 0 to 2 directly.
    ASSERT_EQ(framings.framings.size(), 3u);
    const auto& f = framings.framings;
    // Each framing is closer to the model and higher than the one before, and looks toward +Z.
    for (int i = 1; i < 3; ++i) {
        // The framings look toward +Z, so a larger z means the camera has moved forward, closer to
        // the model.
        EXPECT_GT(f[i].position.z, f[i - 1].position.z);
        EXPECT_GT(f[i].position.y, f[i - 1].position.y);
    }
    for (const ZoomFraming& framing : f) {
        // Turns the +Z axis by the framing's rotation to get the view direction. For a unit
        // vector, z above 0.95 keeps it within about 18 degrees of straight ahead, whether the
        // tilt is sideways or up and down.
        const glm::vec3 forward = framing.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        EXPECT_GT(forward.z, 0.95f) << framing.name;
    }
}

// Each case writes into a folder of its own: cases run side by side in separate processes.
class BrokenContent : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto file = _dir / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path goes back to the caller and a loader opens it.
        std::ofstream(file) << text;
        return file;
    }

private:
    engine::test::ScratchDir _dir;
};

struct PaletteCase {
    const char* name;
    const char* palette;  // the "palette" array's entries after the first five good ones
    // Raw JSON for the value of "color", not necessarily an array: "missing_initial_colour" passes
    // a quoted word here.
    const char* initial;
    const char* expected;  // part of the message
};
// GoogleTest finds this by overload lookup and prints the case's name when a test fails, instead
// of the struct's raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.name; }

class BrokenPalette : public BrokenContent, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(BrokenPalette, IsRefusedNamingFileAndEntry) {
    const PaletteCase& c = GetParam();
    const std::string good =
        R"({ "name": "A", "button": [0.9, 0.1, 0.1], "backdrop": [0.9, 0.1, 0.1] },
           { "name": "B", "button": [0.1, 0.9, 0.1], "backdrop": [0.1, 0.9, 0.1] },
           { "name": "C", "button": [0.1, 0.1, 0.9], "backdrop": [0.1, 0.1, 0.9] },
           { "name": "D", "button": [0.9, 0.9, 0.1], "backdrop": [0.9, 0.9, 0.1] },
           { "name": "E", "button": [0.9, 0.1, 0.9], "backdrop": [0.9, 0.1, 0.9] })";
    // The separating comma is added only when the case brings an entry. With an empty one it would
    // leave a trailing comma, and the file would be malformed JSON instead of a palette that is
    // one entry short. The added entry comes after five good ones, hence index 5 in the expected
    // messages.
    const std::string text = std::string(R"({ "initial": { "color": )") + c.initial + R"( }, "palette": [ )" + good +
                             (std::string(c.palette).empty() ? "" : ", ") + c.palette + " ] }";
    const auto file = Write("backdrops.json", text);
    try {
        LoadBackdropPalette(file);
        // Reached only if the loader did not throw. An exception of another type is not caught
        // below and fails the test too.
        FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("backdrops.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// Each case carries one fault and is otherwise acceptable, so that the expected message is the one
// that appears. "initial_colour", for instance, has a new name and valid channels, but its
// backdrop equals the initial colour. The first field doubles as the test's name, so it must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPalette,
    ::testing::Values(
        PaletteCase{"too_few", "", "[0.5, 0.5, 0.5]", "needs at least 6"},
        PaletteCase{"name_twice", R"({ "name": "A", "button": [0.2, 0.2, 0.2], "backdrop": [0.2, 0.2, 0.2] })", "[0.5, 0.5, 0.5]",
                    "palette[5] ('A'): the name is used twice"},
        PaletteCase{"channel_out_of_range", R"({ "name": "F", "button": [1.2, 0.2, 0.2], "backdrop": [0.2, 0.2, 0.2] })",
                    "[0.5, 0.5, 0.5]", "palette[5] ('F')"},
        PaletteCase{"initial_colour", R"({ "name": "F", "button": [0.5, 0.5, 0.5], "backdrop": [0.5, 0.5, 0.5] })",
                    "[0.5, 0.5, 0.5]", "palette[5] ('F'): the backdrop colour is the initial colour"},
        PaletteCase{"same_colour_twice", R"({ "name": "F", "button": [0.9, 0.1, 0.1], "backdrop": [0.9, 0.1, 0.1] })",
                    "[0.5, 0.5, 0.5]", "the same as 'A'"},
        PaletteCase{"missing_backdrop", R"({ "name": "F", "button": [0.2, 0.2, 0.2] })", "[0.5, 0.5, 0.5]", "palette[5] ('F')"},
        PaletteCase{"missing_initial_colour", R"({ "name": "F", "button": [0.2, 0.2, 0.2], "backdrop": [0.2, 0.2, 0.2] })",
                    R"("grey")", "initial"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FramingCase {
    const char* name;
    // The whole content of the "framings" array; unlike the palette cases, nothing is put in front
    // of it.
    const char* framings;
    const char* expected;
};
void PrintTo(const FramingCase& c, std::ostream* out) { *out << c.name; }

class BrokenFramings : public BrokenContent, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(BrokenFramings, AreRefusedNamingFileAndEntry) {
    const auto file = Write("framings.json", std::string(R"({ "framings": [ )") + GetParam().framings + " ] }");
    try {
        LoadZoomFramings(file);
        FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("framings.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Builds one framing that looks at (0, 1, 0) from distance |z|. The name must be a string literal,
// because it is joined to its neighbours at compile time, and z is pasted in as text:
// FRAMING("Waist", -3) yields "position": [0, 1, -3].
#define FRAMING(name, z) R"({ "name": ")" name R"(", "position": [0, 1, )" #z R"(], "lookAt": [0, 1, 0] })"
// With z = 0 the position coincides with the point looked at, which leaves no direction.
// "straight_down" sits at (0, 3, 0) above (0, 1, 0), so its view direction is purely vertical.
// Both put the fault in the third framing, after two good ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFramings,
    ::testing::Values(FramingCase{"two", FRAMING("FullHeight", -5) "," FRAMING("Waist", -3), "needs 3"},
                      FramingCase{"order", FRAMING("Waist", -5) "," FRAMING("FullHeight", -3) "," FRAMING("Head", -1),
                                  "framings[0] ('Waist'): framing 0 must be named \"FullHeight\""},
                      FramingCase{"looks_at_itself", FRAMING("FullHeight", -5) "," FRAMING("Waist", -3) "," FRAMING("Head", 0),
                                  "framings[2] ('Head'): \"lookAt\" is at the position"},
                      FramingCase{"straight_down",
                                  FRAMING("FullHeight", -5) "," FRAMING("Waist", -3)
                                      R"(, { "name": "Head", "position": [0, 3, 0], "lookAt": [0, 1, 0] })",
                                  "too steep"},
                      FramingCase{"no_position", FRAMING("FullHeight", -5) "," FRAMING("Waist", -3)
                                                     R"(, { "name": "Head", "lookAt": [0, 1, 0] })",
                                  "framings[2] ('Head')"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvane::Covertake
