// The game heard: a seeded level played by the bot with the sound recorded in step with the frames.
// The shutter must sound at the shutter press and the coins while they fly to the counter, both in
// the play list and in the recorded samples; the same run records the same file twice.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/autoplay/AutoplayDriver.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Time.h"
#include "game/art/Sounds.h"
#include "tests/app/GameSceneHost.h"
#include "tests/support/WavFile.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

struct HeardRun {
    engine::test::WavData wav;
    std::vector<engine::PlayedSound> played;
    std::optional<double> shutterFrameStart;  // real time at the start of the frame of the shutter press
    std::vector<double> coinFlightTimes;      // frame start times while the coins fly
    int errors = 0;
};

HeardRun PlayLevelOneHeard(const fs::path& wavFile) {
    HeardRun run;
    test::GameSceneHost host(540, 960);
    engine::Audio& audio = host.world->GetWorld().System<engine::Audio>();
    EXPECT_EQ(audio.RecordTo(wavFile), "");
    AutoplayDriver bot(host.world->GetWorld(), *host.scene, nullptr, AutoplaySettings{AutoplayPolicy::Perfect, 1, {}, 1});
    host.world->GetWorld().Driver([&] { bot.Frame(); });
    for (int frame = 0; frame < 6000 && !bot.Finished(); ++frame) {
        host.world->Step();
        const double frameStart = engine::Time::RealTime() - engine::Time::UnscaledDeltaTime();
        if (!run.shutterFrameStart && host.scene->game->Phase() == GamePhase::Photograph &&
            host.world->GetWorld().GetInput().WentDown(0)) {
            run.shutterFrameStart = frameStart;
        }
        if (host.scene->boss.coins->GetSceneObject()->ActiveInHierarchy() && host.scene->boss.coins->IsFlying()) {
            run.coinFlightTimes.push_back(frameStart);
        }
    }
    EXPECT_TRUE(bot.Finished()) << bot.Report();
    host.world->GetWorld().Driver({});
    audio.CloseOutput();
    run.played = audio.Played();
    run.errors = host.world->Logs().CountErrors();
    run.wav = engine::test::ReadWav(wavFile);
    return run;
}

long long FrameAt(double seconds) { return static_cast<long long>(seconds * engine::kMixRate); }

TEST(GameAudioTest, TheShutterSoundsAtThePressAndTheCoinsWhileTheyFly) {
    const fs::path dir = fs::temp_directory_path() / ("covertake-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const HeardRun run = PlayLevelOneHeard(dir / "first.wav");
    EXPECT_EQ(run.errors, 0);
    ASSERT_TRUE(run.shutterFrameStart);
    ASSERT_FALSE(run.coinFlightTimes.empty());

    // The play list: one shutter, placed within 50 ms of the press's frame.
    int shutters = 0;
    for (const engine::PlayedSound& sound : run.played) {
        if (sound.name != Sounds::kShutter) continue;
        ++shutters;
        const double at = static_cast<double>(sound.sample) / engine::kMixRate;
        EXPECT_NEAR(at, *run.shutterFrameStart, 0.050);
    }
    EXPECT_EQ(shutters, 1);

    // The samples: quiet just before the press, the shutter's energy within 50 ms after it.
    const long long press = FrameAt(*run.shutterFrameStart);
    const double before = run.wav.Rms(press - FrameAt(0.1), FrameAt(0.1));
    const long long onset = run.wav.FirstAbove(0.02, press - FrameAt(0.01));
    ASSERT_GE(onset, 0);
    EXPECT_LT(static_cast<double>(onset - press) / engine::kMixRate, 0.050) << "the shutter starts late";
    EXPECT_GT(run.wav.Rms(press, FrameAt(0.1)), 0.02);
    EXPECT_GT(run.wav.Rms(press, FrameAt(0.1)), 4.0 * before);

    // Coins: played while the coins fly, and heard there.
    int coins = 0;
    for (const engine::PlayedSound& sound : run.played) {
        if (sound.name != Sounds::kCoin) continue;
        ++coins;
        const double at = static_cast<double>(sound.sample) / engine::kMixRate;
        EXPECT_GE(at, run.coinFlightTimes.front() - 1e-6);
        EXPECT_LE(at, run.coinFlightTimes.back() + 0.02);
    }
    EXPECT_GE(coins, 3);
    const double flightStart = run.coinFlightTimes.front();
    const double flightEnd = run.coinFlightTimes.back() + 0.1;
    EXPECT_GT(run.wav.Rms(FrameAt(flightStart), FrameAt(flightEnd - flightStart)), 0.01);

    // The verdict's reaction for a perfect level is the best one.
    bool best = false;
    for (const engine::PlayedSound& sound : run.played) best = best || sound.name == Sounds::kReactionBest;
    EXPECT_TRUE(best);

    // The same seeded run records the same sound.
    const HeardRun again = PlayLevelOneHeard(dir / "second.wav");
    EXPECT_EQ(again.wav.samples, run.wav.samples);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Corvane::Covertake::App
