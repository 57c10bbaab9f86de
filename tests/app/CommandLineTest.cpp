#include <utility>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace Corvane::Covertake::App {
namespace {

TEST(CommandLineTest, GoodFlags) {
    ParseResult r = ParseCommandLine({"--headless", "--size", "720x1280", "--frames", "120", "--fixed-dt", "0.02",
                                      "--seed", "42", "--data-dir", "saves", "--scene", "bench-set", "--reset-progress",
                                      "--screenshot", "shot.png", "--at-frame", "60"});
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(*o.fixedDt, 0.02);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, std::filesystem::path("saves"));
    EXPECT_EQ(o.scene, "bench-set");
    EXPECT_TRUE(o.resetProgress);
    EXPECT_EQ(o.screenshot, std::filesystem::path("shot.png"));
    EXPECT_EQ(o.screenshotFrame, 60);
    EXPECT_TRUE(ParseCommandLine({}).error.empty());
    EXPECT_FALSE(o.audioOut);
    EXPECT_FALSE(o.audioDevice);
    ParseResult sound = ParseCommandLine({"--headless", "--audio-out", "run.wav"});
    ASSERT_EQ(sound.error, "");
    EXPECT_EQ(sound.options.audioOut, std::filesystem::path("run.wav"));
    EXPECT_TRUE(ParseCommandLine({"--headless", "--audio-device"}).options.audioDevice);
}

TEST(CommandLineTest, AutoplayFlags) {
    for (const auto& [name, policy] : {std::pair{"perfect", AutoplayPolicy::Perfect}, std::pair{"wrong", AutoplayPolicy::Wrong},
                                       std::pair{"random", AutoplayPolicy::Random}, std::pair{"newcomer", AutoplayPolicy::Newcomer}}) {
        ParseResult r = ParseCommandLine({"--headless", "--autoplay", name, "--levels", "15", "--shots", "run"});
        ASSERT_EQ(r.error, "") << name;
        EXPECT_EQ(r.options.autoplay, policy);
        EXPECT_EQ(r.options.levels, 15);
        EXPECT_EQ(r.options.shots, std::filesystem::path("run"));
    }
    // The game scene named outright is the scene autoplay drives.
    EXPECT_EQ(ParseCommandLine({"--autoplay", "random", "--scene", "game"}).error, "");
    EXPECT_FALSE(ParseCommandLine({"--frames", "10"}).options.autoplay);
}

TEST(CommandLineTest, VersionIsAskedForAndListed) {
    EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.version);
    EXPECT_FALSE(ParseCommandLine({"--version", "--bogus"}).error.empty());
    EXPECT_NE(UsageText().find("--version"), std::string::npos);
}

TEST(CommandLineTest, TheFrameRateCap) {
    EXPECT_FALSE(ParseCommandLine({}).options.fps) << "without --fps a window is paced to its display";
    for (const auto& [text, fps] : {std::pair{"0", 0}, std::pair{"30", 30}, std::pair{"1000", 1000}}) {
        ParseResult r = ParseCommandLine({"--fps", text});
        ASSERT_EQ(r.error, "") << text;
        EXPECT_EQ(r.options.fps, fps);
    }
}

TEST(CommandLineTest, TheLargestFrameNumbersAreKept) {
    ParseResult r = ParseCommandLine({"--frames", "2147483647", "--screenshot", "a.png", "--at-frame", "2147483647"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.frames, 2147483647);
    EXPECT_EQ(r.options.screenshotFrame, 2147483647);
}

TEST(CommandLineTest, BadFlagsGiveOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--size", "540"}, "--size"},
        {{"--size", "0x960"}, "--size"},
        {{"--size", "540x960x2"}, "--size"},
        {{"--frames"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12abc"}, "--frames"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--fixed-dt", "nan"}, "--fixed-dt"},
        // So small a step that timed waits, and the bot's stall guard, would never come.
        {{"--fixed-dt", "1e-300"}, "--fixed-dt needs seconds per frame, from 0.0001 to 1"},
        {{"--fixed-dt", "0.00009"}, "--fixed-dt"},
        {{"--fixed-dt", "1.5"}, "--fixed-dt"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number from 0 to 18446744073709551615"},
        // Frame numbers beyond int would be narrowed and land on the wrong frame.
        {{"--at-frame", "2147483648"}, "--at-frame needs a whole number from 1 to 2147483647"},
        {{"--at-frame", "4294967297"}, "--at-frame needs a whole number from 1 to 2147483647"},
        {{"--at-frame", "99999999999999999999999"}, "--at-frame"},
        {{"--at-frame", "0"}, "--at-frame"},
        {{"--frames", "2147483648"}, "--frames needs a whole number from 1 to 2147483647"},
        {{"--frames", "-9223372036854775809"}, "--frames"},
        {{"--size", "4294967312x960"}, "--size"},
        {{"--scene", "--headless"}, "--scene"},
        {{"--screenshot", "a.png", "--at-frame", "90", "--frames", "10"}, "--at-frame 90"},
        {{"--autoplay"}, "--autoplay needs a policy: perfect, wrong, random, newcomer"},
        {{"--autoplay", "Perfect"}, "--autoplay needs a policy"},
        {{"--autoplay", "--headless"}, "--autoplay needs a policy"},
        {{"--autoplay", "perfect", "--levels", "0"}, "--levels needs a whole number"},
        {{"--autoplay", "perfect", "--levels", "ten"}, "--levels needs a whole number"},
        {{"--autoplay", "perfect", "--shots"}, "--shots needs a folder"},
        {{"--levels", "3"}, "--levels works only with --autoplay"},
        {{"--shots", "run"}, "--shots works only with --autoplay"},
        {{"--autoplay", "perfect", "--scene", "bench-set"}, "cannot drive the scene 'bench-set'"},
        {{"--audio-out"}, "--audio-out needs a WAV file name"},
        {{"--audio-out", "a.wav", "--audio-device"}, "cannot also play it"},
        {{"--fps"}, "--fps needs a whole number from 0 (uncapped) to 1000"},
        {{"--fps", "-1"}, "--fps needs a whole number"},
        {{"--fps", "1001"}, "--fps needs a whole number"},
        {{"--fps", "29.97"}, "--fps needs a whole number"},
        {{"--headless", "--fps", "30"}, "--fps paces a window"},
        {{"--record"}, "--record needs a file name"},
        {{"--replay", "--headless"}, "--replay needs a recorded file"},
        {{"--replay", "run.jsonl", "--seed", "2"}, "--replay takes --seed from the recording"},
        {{"--replay", "run.jsonl", "--no-covers"}, "--replay takes --no-covers from the recording"},
        {{"--fps", "30", "--replay", "run.jsonl"}, "--replay takes --fps from the recording"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << "got: " << r.error;
    }
}

// A replay is headless and may still be given where its screenshot, sound and save go, and when it
// stops; a live run may record into a file.
TEST(CommandLineTest, ReplayAndRecord) {
    ParseResult replay = ParseCommandLine({"--replay", "run.jsonl", "--data-dir", "d", "--screenshot", "s.png",
                                           "--at-frame", "50", "--frames", "60", "--audio-out", "a.wav"});
    ASSERT_EQ(replay.error, "");
    EXPECT_TRUE(replay.options.headless);
    EXPECT_EQ(replay.options.replay, std::filesystem::path("run.jsonl"));
    ParseResult record = ParseCommandLine({"--record", "run.jsonl", "--seed", "4"});
    ASSERT_EQ(record.error, "");
    EXPECT_FALSE(record.options.headless);
    EXPECT_EQ(record.options.record, std::filesystem::path("run.jsonl"));
}

}  // namespace
}  // namespace Corvane::Covertake::App
