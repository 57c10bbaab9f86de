// Sounds by name: the bank's file format and its refusals, decoding, the world's audio system with
// its recording in step with the frames, variations, pause, mute, and a missing device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/content/ContentError.h"
#include "tests/engine/content/ScratchDir.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WavFile.h"

namespace engine {
namespace {

using test::ScratchDir;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Mono at 24 kHz, so loading must convert channels and rate.
        test::WriteWav(dir / "click.wav", std::vector<std::int16_t>(2400, 8000), 1, 24000);
        test::WriteWav(dir / "tock.wav", std::vector<std::int16_t>(240, -4000), 1, 24000);
    }
    void WriteBank(const std::string& json) { std::ofstream(dir / "sounds.json") << json; }
    std::shared_ptr<const SoundBank> Bank(const std::string& json) {
        WriteBank(json);
        return std::make_shared<const SoundBank>(SoundBank::Load(dir / "sounds.json", dir.Path()));
    }

    ScratchDir dir;
};

TEST_F(AudioTest, TheBankReadsEveryMemberAndDecodesToTheMixFormat) {
    auto bank = Bank(R"({"sounds": [
        {"name": "click", "files": ["click.wav", "tock.wav"], "volume": 0.5, "voices": 3, "loop": true},
        {"name": "tock", "files": ["tock.wav"], "volume": 1}]})");
    ASSERT_EQ(bank->Entries().size(), 2u);
    const SoundEntry* click = bank->Find("click");
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->volume, 0.5f);
    EXPECT_EQ(click->voices, 3);
    EXPECT_TRUE(click->loop);
    ASSERT_EQ(click->variations.size(), 2u);
    // 2400 mono frames at 24 kHz are 0.1 s: 4800 stereo frames at the mix rate.
    EXPECT_NEAR(click->variations[0]->Frames(), 4800, 8);
    // The resampler rings a little at the edges of a step; the body keeps its level.
    EXPECT_NEAR(click->variations[0]->LoudestRms(0.05), 8000.0f / 32768.0f, 0.01f);
    EXPECT_LT(click->variations[0]->Peak(), 0.35f);
    const SoundEntry* tock = bank->Find("tock");
    EXPECT_EQ(tock->voices, SoundBank::kDefaultVoices);
    EXPECT_FALSE(tock->loop);
    EXPECT_EQ(bank->Find("nothing"), nullptr);
}

TEST_F(AudioTest, TheBankRefusesBrokenEntriesNamingThem) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"sounds": [{"name": "a", "files": ["click.wav"], "volume": 1, "colume": 2}]})", "unknown member 'colume'"},
        {R"({"sounds": [{"name": "a", "files": ["click.wav"], "volume": 1}, {"name": "a", "files": ["click.wav"], "volume": 1}]})",
         "used twice"},
        {R"({"sounds": [{"name": "a", "files": ["click.wav"], "volume": 1.5}]})", "volume must be from 0 to 1"},
        {R"({"sounds": [{"name": "a", "files": [], "volume": 1}]})", "at least one file"},
        {R"({"sounds": [{"name": "a", "files": ["gone.wav"], "volume": 1}]})", "gone.wav: is missing"},
        {R"({"sounds": [{"name": "a", "files": ["sounds.json"], "volume": 1}]})", "cannot be read as WAV"},
        {R"({"sounds": [{"name": "a", "files": ["x.ogg"], "volume": 1}]})", "x.ogg: is missing"},
        {R"({"sounds": [{"name": "a", "files": ["click.wav"], "volume": 1, "voices": 0}]})", "voices must be from 1"},
        {R"({"sounds": [{"name": "a", "files": ["click.wav"], "volume": 1, "loop": 1}]})", "loop must be true or false"},
        {R"({"sounds": [{"name": "", "files": ["click.wav"], "volume": 1}]})", "the name is empty"},
        {R"({"sounds": [{"files": ["click.wav"], "volume": 1}]})", "name"},
        {R"([1, 2])", "top level"},
    };
    for (const Case& c : cases) {
        WriteBank(c.json);
        try {
            SoundBank::Load(dir / "sounds.json", dir.Path());
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("sounds.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
        }
    }
    std::ofstream(dir / "broken.ogg") << "OggS but not really";
    WriteBank(R"({"sounds": [{"name": "a", "files": ["broken.ogg"], "volume": 1}]})");
    EXPECT_THROW(SoundBank::Load(dir / "sounds.json", dir.Path()), ContentError);
}

TEST_F(AudioTest, ARecordingPlacesEachSoundAtItsFramesTimeAndIsTheSameEveryRun) {
    std::vector<std::int16_t> first;
    for (int run = 0; run < 2; ++run) {
        test::TestWorld world;  // 1/60 s per frame: 800 sample frames each
        Audio& audio = world.GetWorld().System<Audio>();
        audio.Sounds(Bank(R"({"sounds": [{"name": "click", "files": ["click.wav"], "volume": 1}]})"));
        const std::filesystem::path file = dir / ("run" + std::to_string(run) + ".wav");
        ASSERT_EQ(audio.RecordTo(file), "");
        world.Step(10);
        ASSERT_NE(audio.Play("click"), 0u);
        world.Step(20);
        audio.CloseOutput();
        const test::WavData wav = test::ReadWav(file);
        EXPECT_EQ(wav.rate, kMixRate);
        EXPECT_EQ(wav.channels, kMixChannels);
        EXPECT_EQ(wav.Frames(), 30 * 800);
        ASSERT_EQ(audio.Played().size(), 1u);
        EXPECT_EQ(audio.Played()[0].frame, 10);
        EXPECT_EQ(audio.Played()[0].sample, 10 * 800);
        // Silence before frame 11's block, the click (0.1 s) from there.
        EXPECT_EQ(wav.FirstAbove(0.01), 10 * 800);
        EXPECT_GT(wav.Rms(10 * 800, 4000), 0.2);
        EXPECT_LT(wav.Rms(10 * 800 + 5000, 8000), 0.001);
        if (run == 0) {
            first = wav.samples;
        }
        else {
            EXPECT_EQ(wav.samples, first);
        }
    }
}

TEST_F(AudioTest, VariationsPlayInTurnAndPauseAndMuteSilenceTheRecording) {
    test::TestWorld world;
    Audio& audio = world.GetWorld().System<Audio>();
    audio.Sounds(Bank(R"({"sounds": [{"name": "c", "files": ["click.wav", "tock.wav"], "volume": 1, "voices": 1}]})"));
    ASSERT_EQ(audio.RecordTo(dir / "r.wav"), "");
    for (int i = 0; i < 3; ++i) audio.Play("c");
    ASSERT_EQ(audio.Played().size(), 3u);
    EXPECT_EQ(audio.Played()[0].variation, 0);
    EXPECT_EQ(audio.Played()[1].variation, 1);
    EXPECT_EQ(audio.Played()[2].variation, 0);
    EXPECT_EQ(audio.GetMixer().PlayingCount(), 1) << "one voice of the sound at a time";
    audio.Paused(true);
    world.Step(3);
    audio.Paused(false);
    world.Step(1);
    audio.Muted(true);
    world.Step(2);
    audio.Muted(false);
    world.Step(2);
    audio.Muted(true);
    audio.Play("c");
    EXPECT_FALSE(audio.Played().back().heard);
    EXPECT_TRUE(audio.Played().front().heard);
    audio.CloseOutput();
    const test::WavData wav = test::ReadWav(dir / "r.wav");
    EXPECT_EQ(wav.Rms(0, 3 * 800), 0.0) << "paused";
    EXPECT_GT(wav.Rms(3 * 800, 800), 0.1) << "resumed";
    EXPECT_EQ(wav.Rms(4 * 800, 2 * 800), 0.0) << "muted";
    EXPECT_GT(wav.Rms(6 * 800, 800), 0.1) << "the muted voice kept running and is heard again";
}

TEST_F(AudioTest, AnUnknownNameIsLoggedOnceAndNothingPlays) {
    test::TestWorld world;
    Audio& audio = world.GetWorld().System<Audio>();
    EXPECT_EQ(PlaySound("click"), 0u) << "no bank yet: silent, no log";
    EXPECT_EQ(world.Logs().CountErrors(), 0);
    audio.Sounds(Bank(R"({"sounds": [{"name": "click", "files": ["click.wav"], "volume": 1}]})"));
    EXPECT_EQ(PlaySound("clik"), 0u);
    EXPECT_EQ(PlaySound("clik"), 0u);
    EXPECT_EQ(world.Logs().CountErrors("no sound named 'clik'"), 1);
    EXPECT_NE(PlaySound("click"), 0u);
    EXPECT_FALSE(audio.Played().back().heard) << "no output";
}

TEST_F(AudioTest, NoDeviceIsLoggedOnceAndTheGameGoesOnSilent) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        test::TestWorld world;
        Audio& audio = world.GetWorld().System<Audio>();
        audio.Sounds(Bank(R"({"sounds": [{"name": "click", "files": ["click.wav"], "volume": 1}]})"));
        EXPECT_FALSE(audio.OpenDevice());
        EXPECT_FALSE(audio.OpenDevice());
        EXPECT_EQ(world.Logs().Count("no sound device"), 1);
        EXPECT_NE(audio.Play("click"), 0u);
        world.Step(3);
        EXPECT_FALSE(audio.HasOutput());
        EXPECT_EQ(world.Logs().CountErrors(), 0);
    }
    if (before) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, TheDiskDriverPlaysThroughTheDevicePath) {
    // SDL's disk driver writes what the device would play into a file: the device output works
    // without sound hardware.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir / "disk.raw").c_str(), 1);
    {
        test::TestWorld world;
        Audio& audio = world.GetWorld().System<Audio>();
        ASSERT_TRUE(audio.OpenDevice());
        EXPECT_TRUE(audio.HasOutput());
        audio.CloseOutput();
        EXPECT_FALSE(audio.HasOutput());
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_TRUE(std::filesystem::exists(dir / "disk.raw"));
}

}  // namespace
}  // namespace engine
