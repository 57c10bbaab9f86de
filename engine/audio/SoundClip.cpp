#include "engine/audio/SoundClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/content/ContentError.h"

namespace engine {
namespace {

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& problem) {
    throw ContentError(file.filename().string() + ": " + problem);
}

bool IsVorbis(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ogg" || ext == ".oga";
}

SoundClip DecodeVorbis(const std::filesystem::path& file) {
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &decoded);
    std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    if (frames < 0 || !decoded) Refuse(file, "cannot be decoded as Ogg Vorbis");
    if (frames == 0) Refuse(file, "holds no samples");
    return ConvertToMix(decoded, frames, channels, rate);
}

SoundClip DecodeWav(const std::filesystem::path& file) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &buffer, &length)) Refuse(file, std::string("cannot be read as WAV: ") + SDL_GetError());
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
    // Bring any WAV sample format to 16-bit at its own rate and channels first.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, format.channels, format.freq) < 0) {
        Refuse(file, std::string("has a sample format that cannot be converted: ") + SDL_GetError());
    }
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) * std::max(1, cvt.len_mult));
    std::copy(buffer, buffer + length, bytes.begin());
    cvt.len = static_cast<int>(length);
    cvt.buf = bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) Refuse(file, std::string("cannot be converted: ") + SDL_GetError());
    const int converted = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    const int frames = converted / static_cast<int>(sizeof(std::int16_t) * format.channels);
    if (frames <= 0) Refuse(file, "holds no samples");
    return ConvertToMix(reinterpret_cast<const std::int16_t*>(bytes.data()), frames, format.channels, format.freq);
}

}  // namespace

float SoundClip::Peak() const {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32768.0f;
}

float SoundClip::LoudestRms(double seconds) const {
    const std::size_t window = std::min(samples.size(), static_cast<std::size_t>(seconds * kMixRate) * kMixChannels);
    if (window == 0) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = 0; i < window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    double loudest = sum;
    for (std::size_t i = window; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i] - static_cast<double>(samples[i - window]) * samples[i - window];
        loudest = std::max(loudest, sum);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, loudest) / static_cast<double>(window)) / 32768.0);
}

SoundClip ConvertToMix(const std::int16_t* samples, int frames, int channels, int rate) {
    SoundClip clip;
    if (frames <= 0 || channels <= 0 || rate <= 0) return clip;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                        kMixChannels, kMixRate);
    const std::size_t inBytes = static_cast<std::size_t>(frames) * channels * sizeof(std::int16_t);
    if (built <= 0) {
        clip.samples.assign(samples, samples + static_cast<std::size_t>(frames) * channels);
        return clip;
    }
    std::vector<Uint8> bytes(inBytes * static_cast<std::size_t>(cvt.len_mult));
    std::copy_n(reinterpret_cast<const Uint8*>(samples), inBytes, bytes.begin());
    cvt.len = static_cast<int>(inBytes);
    cvt.buf = bytes.data();
    if (SDL_ConvertAudio(&cvt) < 0) return clip;
    const auto* out = reinterpret_cast<const std::int16_t*>(bytes.data());
    clip.samples.assign(out, out + cvt.len_cvt / static_cast<int>(sizeof(std::int16_t)));
    // Whole frames only.
    clip.samples.resize(clip.samples.size() - clip.samples.size() % kMixChannels);
    return clip;
}

SoundClip DecodeSoundFile(const std::filesystem::path& file) {
    constexpr int kSilence = 64;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) Refuse(file, "is missing");
    SoundClip clip = IsVorbis(file) ? DecodeVorbis(file) : DecodeWav(file);
    const auto loud = std::find_if(clip.samples.begin(), clip.samples.end(), [](std::int16_t s) { return std::abs(s) >= kSilence; });
    if (loud == clip.samples.end()) Refuse(file, "is silent");
    const auto lead = (loud - clip.samples.begin()) / kMixChannels * kMixChannels;
    clip.samples.erase(clip.samples.begin(), clip.samples.begin() + lead);
    return clip;
}

}  // namespace engine
