#pragma once
// Audio: a world's sound output. The game plays sounds by name (from a SoundBank it hands over);
// this system picks the variation, applies the sound's volume and voice limit, and feeds the mix to
// one output:
//   device    SDL's audio device (a window run). When none opens, that is logged once and every
//             sound is dropped silently; the game goes on.
//   recording a 16-bit stereo WAV file written in step with the world's frames: each frame adds the
//             samples of its real (unscaled) delta, so a fixed-step run records the same file every
//             time and a sound started in frame N begins at that frame's place in the file.
//   none      nothing is heard (headless runs and tests), though plays are still listed.
// Every play is listed (Played()) with its frame and time, for tests and the recording's log.
//
// Variations play in turn (no random draw, so sound never changes a seeded run). Muting keeps
// voices running silently; pausing freezes them (and a recording writes silence meanwhile).
// Main thread only; the device's thread only calls into the mixer.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/World.h"

namespace engine {

struct PlayedSound {
    int frame = 0;            // Time::FrameCount() when it was asked for
    double time = 0.0;        // Time::RealTime() then
    long long sample = -1;    // its first frame of samples in the recording; -1 when not recording
    std::string name;
    int variation = 0;
    bool heard = true;        // false when muted or with no output
};

class Audio {
public:
    explicit Audio(World& world);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // ---- Sounds and outputs ----------------------------------------------------------------
    void Sounds(std::shared_ptr<const SoundBank> bank) { _bank = std::move(bank); }
    const SoundBank* Sounds() const { return _bank.get(); }
    // Opens the default audio device; false (logged once) when there is none.
    bool OpenDevice();
    // Records into a new WAV file; an empty string when it is open, else what went wrong.
    std::string RecordTo(const std::filesystem::path& file);
    // Stops the output (a recording's header gets its final sizes).
    void CloseOutput();
    bool HasOutput() const { return _device != 0 || _recording != nullptr; }
    long long RecordedFrames() const { return _recordedFrames; }

    // ---- Playing -------------------------------------------------------------------------------
    // Starts the named sound; 0 when it is not played (no bank, or a name it lacks: logged once).
    Mixer::VoiceId Play(std::string_view name);
    void Stop(Mixer::VoiceId voice) { _mixer.Stop(voice); }
    bool IsPlaying(Mixer::VoiceId voice) const { return _mixer.IsPlaying(voice); }

    void Paused(bool paused) { _mixer.Paused(paused); }
    bool Paused() const { return _mixer.Paused(); }
    void Muted(bool muted);
    bool Muted() const { return _muted; }

    const std::vector<PlayedSound>& Played() const { return _played; }
    Mixer& GetMixer() { return _mixer; }

private:
    void RecordFrame();
    void FinishRecording();

    World& _world;
    std::shared_ptr<const SoundBank> _bank;
    Mixer _mixer;
    std::vector<int> _nextVariation;
    std::vector<PlayedSound> _played;
    std::set<std::string, std::less<>> _unknownLogged;
    bool _muted = false;
    bool _deviceFailureLogged = false;
    std::uint32_t _device = 0;
    std::FILE* _recording = nullptr;
    std::filesystem::path _recordingFile;
    HookHandle _recordHook;
    long long _recordedFrames = 0;
    double _owedFrames = 0.0;  // fractions of a sample frame carried to the next world frame
    std::vector<std::int16_t> _block;
};

// Plays the named sound on the current world's audio, if that world has one; 0 otherwise.
Mixer::VoiceId PlaySound(std::string_view name);
// Stops a voice on the current world's audio (no effect without one).
void StopSound(Mixer::VoiceId voice);

}  // namespace engine
