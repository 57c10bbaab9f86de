#pragma once
// A decoded sound: interleaved 16-bit stereo at the mixer's rate, ready to be mixed without further
// conversion. Ogg Vorbis (.ogg, .oga) is decoded with stb_vorbis, WAV with SDL; both are converted
// to the mixer's format (channels, rate) once, at load.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

inline constexpr int kMixRate = 48000;
inline constexpr int kMixChannels = 2;

struct SoundClip {
    std::vector<std::int16_t> samples;  // frames x kMixChannels, interleaved

    int Frames() const { return static_cast<int>(samples.size() / kMixChannels); }
    double Seconds() const { return static_cast<double>(Frames()) / kMixRate; }
    // The largest absolute sample, 0..1.
    float Peak() const;
    // The root mean square of the loudest window of `seconds` (the whole clip when shorter), 0..1:
    // how loud the clip sounds at its loudest moment.
    float LoudestRms(double seconds) const;
};

// Decodes a sound file into the mixer's format, without the near-silence some recordings start with
// (below about -54 dB), so a sound is heard in the frame it is played. Throws ContentError naming the
// file when it cannot be read or decoded, or holds no samples.
SoundClip DecodeSoundFile(const std::filesystem::path& file);
// Converts interleaved 16-bit samples of `channels` channels at `rate` into the mixer's format.
SoundClip ConvertToMix(const std::int16_t* samples, int frames, int channels, int rate);

}  // namespace engine
