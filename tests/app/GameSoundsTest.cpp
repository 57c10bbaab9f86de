// The game's shipped sounds: every name the game plays is in the bank, every file decodes, and no
// sound is louder than the shutter (at its loudest 50 ms, after its volume).

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/SoundBank.h"
#include "game/art/Sounds.h"

namespace Corvane::Covertake::App {
namespace {

const std::filesystem::path kSource = COVERTAKE_SOURCE_DIR;

engine::SoundBank ShippedBank() { return engine::SoundBank::Load(kSource / "content" / "sounds.json", kSource / "assets"); }

float Loudness(const engine::SoundEntry& entry) {
    float loudest = 0.0f;
    for (const auto& clip : entry.variations) loudest = std::max(loudest, clip->LoudestRms(0.05) * entry.volume);
    return loudest;
}

TEST(GameSoundsTest, EveryNameTheGamePlaysIsShippedAndNothingIsLouderThanTheShutter) {
    const engine::SoundBank bank = ShippedBank();
    for (std::string_view name : Sounds::kAll) EXPECT_NE(bank.Find(name), nullptr) << name;
    for (const engine::SoundEntry& entry : bank.Entries()) {
        EXPECT_NE(std::find(Sounds::kAll.begin(), Sounds::kAll.end(), entry.name), Sounds::kAll.end())
            << entry.name << " is shipped but never played";
    }
    const engine::SoundEntry* shutter = bank.Find(Sounds::kShutter);
    ASSERT_NE(shutter, nullptr);
    const float shutterLoudness = Loudness(*shutter);
    EXPECT_GT(shutterLoudness, 0.05f);
    for (const engine::SoundEntry& entry : bank.Entries()) {
        if (&entry == shutter) continue;
        EXPECT_LT(Loudness(entry), shutterLoudness) << entry.name << " at " << Loudness(entry) / entry.volume << " x volume";
        for (const auto& clip : entry.variations) {
            EXPECT_GT(clip->Frames(), 0) << entry.name;
            EXPECT_LT(clip->Seconds(), 1.5) << entry.name << ": a sound of an event is short";
        }
    }
    EXPECT_TRUE(bank.Find(Sounds::kZoomHum)->loop);
}

}  // namespace
}  // namespace Corvane::Covertake::App
