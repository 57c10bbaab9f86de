#pragma once
// Mixer: adds the playing voices into blocks of interleaved 16-bit stereo. A mechanism only: it
// knows clips, volumes and voice groups, not what a sound means.
//
// Voices in one group (one sound of the game, say) are limited: starting one more than the group's
// limit stops the group's oldest voice first, so quick repeats replace each other instead of
// stacking. A looping voice plays until stopped. While paused, blocks are silent and no voice
// advances. The sum is clipped to the 16-bit range.
//
// Thread safety: Mix runs on the audio device's thread, everything else on the main thread; one
// mutex guards the voices (held for one block, a fraction of a millisecond).

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

class Mixer {
public:
    using VoiceId = std::uint64_t;  // 0 is no voice

    struct PlaySettings {
        float volume = 1.0f;
        bool loop = false;
        int group = 0;
        int groupLimit = 0;  // voices of the group at once; 0: no limit
    };

    // Starts a voice; returns its id (0 when the clip is empty).
    VoiceId Play(std::shared_ptr<const SoundClip> clip, PlaySettings settings);
    // Stops the voice now; an id that ended already is ignored.
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    int PlayingCount() const;

    void Paused(bool paused);
    bool Paused() const;
    // The master volume, 0..1 (0 mutes; voices still advance).
    void Gain(float gain);
    float Gain() const;

    // Writes the next block: out.size() / kMixChannels frames.
    void Mix(std::span<std::int16_t> out);

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const SoundClip> clip;
        std::size_t position = 0;  // in samples
        PlaySettings settings;
    };

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;  // oldest first
    std::vector<float> _sum;
    VoiceId _nextId = 1;
    bool _paused = false;
    float _gain = 1.0f;
};

}  // namespace engine
