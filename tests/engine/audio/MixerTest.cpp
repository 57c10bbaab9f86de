// The mixer: voice limits per group, loops, pause, gain and clipping, checked on the samples it
// writes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {

// A clip of `frames` stereo frames all at `value`.
std::shared_ptr<const SoundClip> Constant(int frames, std::int16_t value) {
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(static_cast<std::size_t>(frames) * kMixChannels, value);
    return clip;
}

std::vector<std::int16_t> MixFrames(Mixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * kMixChannels, 123);
    mixer.Mix(out);
    return out;
}

TEST(MixerTest, AVoiceLimitStopsTheGroupsOldestVoicesAndLeavesOtherGroupsAlone) {
    struct Case {
        const char* what;
        int limit;
        int plays;
        int expectedVoices;
    };
    const Case cases[] = {
        {"no limit keeps every voice", 0, 4, 4 + 1},
        {"a limit of one replaces the voice", 1, 3, 1 + 1},
        {"a limit of two keeps the newest two", 2, 5, 2 + 1},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        // One voice of another group that the limit must not touch.
        const Mixer::VoiceId other = mixer.Play(Constant(100, 10), {.group = 9, .groupLimit = 1});
        std::vector<Mixer::VoiceId> ids;
        for (int i = 0; i < c.plays; ++i) ids.push_back(mixer.Play(Constant(100, 1000), {.group = 1, .groupLimit = c.limit}));
        EXPECT_EQ(mixer.PlayingCount(), c.expectedVoices) << c.what;
        EXPECT_TRUE(mixer.IsPlaying(other)) << c.what;
        EXPECT_TRUE(mixer.IsPlaying(ids.back())) << c.what;
        if (c.limit > 0) {
            EXPECT_FALSE(mixer.IsPlaying(ids.front())) << c.what;
        }
        // The mix is the sum of what is left.
        EXPECT_EQ(MixFrames(mixer, 1)[0], 10 + 1000 * (c.expectedVoices - 1)) << c.what;
    }
}

TEST(MixerTest, VoicesEndWithTheirClipUnlessTheyLoop) {
    Mixer mixer;
    const Mixer::VoiceId once = mixer.Play(Constant(3, 100), {});
    const Mixer::VoiceId loop = mixer.Play(Constant(2, 7), {.loop = true});
    const std::vector<std::int16_t> out = MixFrames(mixer, 5);
    const std::vector<std::int16_t> expected{107, 107, 107, 107, 107, 107, 7, 7, 7, 7};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    mixer.Stop(loop);
    EXPECT_EQ(mixer.PlayingCount(), 0);
    EXPECT_EQ(MixFrames(mixer, 2), std::vector<std::int16_t>(4, 0));
}

TEST(MixerTest, PauseWritesSilenceAndFreezesVoicesWhileGainOnlyScales) {
    Mixer mixer;
    auto clip = std::make_shared<SoundClip>();
    clip->samples = {100, 100, 200, 200, 300, 300};
    mixer.Play(clip, {.volume = 0.5f});
    EXPECT_EQ(MixFrames(mixer, 1), (std::vector<std::int16_t>{50, 50}));
    mixer.Paused(true);
    EXPECT_EQ(MixFrames(mixer, 3), std::vector<std::int16_t>(6, 0));
    mixer.Paused(false);
    EXPECT_EQ(MixFrames(mixer, 1), (std::vector<std::int16_t>{100, 100})) << "the voice went on where it stopped";
    mixer.Gain(0.0f);
    EXPECT_EQ(MixFrames(mixer, 1), (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(mixer.PlayingCount(), 0) << "a muted voice still advances and ends";
}

TEST(MixerTest, TheSumIsClippedToSixteenBits) {
    Mixer mixer;
    for (int i = 0; i < 3; ++i) mixer.Play(Constant(1, 30000), {});
    for (int i = 0; i < 3; ++i) mixer.Play(Constant(1, -30000), {.group = 1});
    mixer.Play(Constant(2, -32000), {.group = 2});
    mixer.Play(Constant(2, -32000), {.group = 2});
    const std::vector<std::int16_t> out = MixFrames(mixer, 2);
    EXPECT_EQ(out[0], -32768) << "3 x 30000 - 3 x 30000 - 64000";
    EXPECT_EQ(out[2], -32768);
    Mixer loud;
    for (int i = 0; i < 3; ++i) loud.Play(Constant(1, 30000), {});
    EXPECT_EQ(MixFrames(loud, 1)[0], 32767);
}

TEST(MixerTest, AnEmptyClipStartsNoVoice) {
    Mixer mixer;
    EXPECT_EQ(mixer.Play(nullptr, {}), 0u);
    EXPECT_EQ(mixer.Play(std::make_shared<SoundClip>(), {}), 0u);
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

}  // namespace
}  // namespace engine
