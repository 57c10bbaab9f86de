#include <gtest/gtest.h>

#include "game/art/Roster.h"
#include "engine/content/ContentError.h"

namespace Corvane::Covertake {
namespace {

using namespace engine;

std::string Model(const std::string& fields) {
    return R"({"models":[{"name":"Ann",)" + fields + "}]}";
}
const std::string kLooks =
    R"("height":1.7,"build":1.0,"skin":"#c08060","hair":{"style":"bob","color":"#201010"},)"
    R"("outfit":{"top":"#ff0000","bottom":"#0000ff","shoes":"#000000","lower":"skirt","sleeves":"none"})";

TEST(RosterTest, ReadsAModel) {
    const auto models = ParseRoster(Model(R"("gender":"female","legs":1.05,)" + kLooks), "roster.json");
    ASSERT_EQ(models.size(), 1u);
    const MannequinSpec& ann = models[0];
    EXPECT_EQ(ann.name, "Ann");
    EXPECT_EQ(ann.gender, MannequinGender::Female);
    EXPECT_FLOAT_EQ(ann.height, 1.7f);
    EXPECT_FLOAT_EQ(ann.legs, 1.05f);
    EXPECT_EQ(ann.hairStyle, HairStyle::Bob);
    EXPECT_EQ(ann.lower, LowerGarment::Skirt);
    EXPECT_EQ(ann.sleeves, Sleeves::None);
    EXPECT_EQ(ann.top, Color(1, 0, 0, 1));
    EXPECT_EQ(ann.skin, Color(0xc0 / 255.0f, 0x80 / 255.0f, 0x60 / 255.0f, 1));
    EXPECT_EQ(ann.beard, Beard::None) << "a beard is optional";
    const auto bearded = ParseRoster(R"({"models":[{"name":"Bo","gender":"male","height":1.8,"build":1.0,"skin":"#c08060",)"
                                     R"("hair":{"style":"sidepart","color":"#201010","beard":"stubble"},)"
                                     R"("outfit":{"top":"#ff0000","bottom":"#0000ff","shoes":"#000000","lower":"trousers","sleeves":"long"}}]})",
                                     "roster.json");
    EXPECT_EQ(bearded[0].hairStyle, HairStyle::SidePart);
    EXPECT_EQ(bearded[0].beard, Beard::Stubble);
}

TEST(RosterTest, RejectsBadModelsNamingTheFileAndTheModel) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> fragments;
    } cases[] = {
        {"no gender", Model(kLooks), {"roster.json", "models[0] ('Ann')", "has no gender"}},
        {"a third gender", Model(R"("gender":"robot",)" + kLooks), {"models[0] ('Ann')", "'robot'", "male, female"}},
        {"too tall", Model(R"("gender":"male","height":2.5,"build":1.0,"skin":"#000000","hair":{"style":"bob","color":"#000000"},"outfit":{})"),
         {"models[0] ('Ann')", "\"height\""}},
        {"bad colour", Model(R"("gender":"male","height":1.7,"build":1.0,"skin":"brown","hair":{"style":"bob","color":"#000000"},"outfit":{})"),
         {"models[0] ('Ann')", "\"skin\"", "#rrggbb"}},
        {"unknown hair style", Model(R"("gender":"male","height":1.7,"build":1.0,"skin":"#000000","hair":{"style":"mullet","color":"#000000"},"outfit":{})"),
         {"models[0] ('Ann') hair", "'mullet'"}},
        {"unknown beard", Model(R"("gender":"male","height":1.7,"build":1.0,"skin":"#000000","hair":{"style":"bob","color":"#000000","beard":"goatee"},"outfit":{})"),
         {"models[0] ('Ann') hair", "'goatee'", "none, stubble, full"}},
        {"no outfit", Model(R"("gender":"male","height":1.7,"build":1.0,"skin":"#000000","hair":{"style":"bob","color":"#000000"})"),
         {"models[0] ('Ann')", "\"outfit\""}},
        {"no name", R"({"models":[{"gender":"male"}]})", {"models[0]", "\"name\""}},
        {"a misspelt model member", Model(R"("gender":"female","heigth":1.9,)" + kLooks),
         {"models[0] ('Ann')", "has an unknown member 'heigth'"}},
        {"a misspelt hair member", Model(R"("gender":"male","height":1.7,"build":1.0,"skin":"#000000","hair":{"style":"bob","colour":"#000000"},"outfit":{})"),
         {"models[0] ('Ann') hair", "has an unknown member 'colour' (known: style, color, beard)"}},
        {"a misspelt outfit member", Model(R"("gender":"female","height":1.7,"build":1.0,"skin":"#000000","hair":{"style":"bob","color":"#000000"},"outfit":{"sleeve":"none"})"),
         {"models[0] ('Ann') outfit", "has an unknown member 'sleeve'"}},
        {"not JSON", "[1,", {"roster.json", "not valid JSON"}},
        {"legs past a double", Model(R"("gender":"female","legs":1e400,)" + kLooks), {"roster.json", "models[0].legs", "out of range"}},
        {"height far out of range", Model(R"("gender":"female","height":1e300,"build":1.0,"skin":"#000000","hair":{"style":"bob","color":"#000000"},"outfit":{})"),
         {"models[0] ('Ann')", "\"height\" is 1e+300, outside 1.4 .. 2.1"}},
        {"a huge gender", Model(R"("gender":")" + std::string(10 << 20, 'f') + R"(",)" + kLooks),
         {"models[0] ('Ann')", "\"gender\" is '" + std::string(40, 'f') + "…', not one of male, female"}},
        {"a huge name", R"({"models":[{"name":")" + std::string(10 << 20, 'A') + R"("}]})", {"models[0] ('" + std::string(40, 'A') + "…')"}},
        {"a key written twice", Model(R"("gender":"female","build":1.2,)" + kLooks), {"roster.json", "models[0]", "repeats the key 'build'"}},
        {"two models of one name",
         R"({"models":[{"name":"Ann","gender":"female",)" + kLooks + R"(},{"name":"Bea","gender":"female",)" + kLooks +
             R"(},{"name":"Ann","gender":"male",)" + kLooks + "}]}",
         {"roster.json", "models[2] ('Ann')", "repeats the name of an earlier model"}},
    };
    for (const Case& c : cases) {
        try {
            ParseRoster(c.json, "roster.json");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            for (const auto& fragment : c.fragments) {
                EXPECT_NE(message.find(fragment), std::string::npos) << c.name << ": " << message.substr(0, 300);
            }
            EXPECT_LT(message.size(), 300u) << c.name << ": the message quotes too much";
        }
    }
}

TEST(RosterTest, HexColours) {
    Color c;
    EXPECT_TRUE(ParseHexColor("#FF8000", c));
    EXPECT_EQ(c, Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_TRUE(ParseHexColor("#00000080", c));
    EXPECT_EQ(c, Color(0, 0, 0, 128 / 255.0f));
    for (const char* bad : {"", "#", "FF8000", "#FF800", "#GG8000", "#FF80000"}) EXPECT_FALSE(ParseHexColor(bad, c)) << bad;
}

}  // namespace
}  // namespace Corvane::Covertake
