#include "engine/audio/Audio.h"

#include <array>
#include <cmath>
#include <span>

#include <SDL2/SDL.h>

#include "engine/platform/Log.h"
#include "engine/platform/Time.h"

namespace engine {
namespace {

constexpr int kDeviceBlockFrames = 1024;  // about 21 ms at 48 kHz
constexpr int kWavHeaderBytes = 44;

void DeviceCallback(void* user, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(user);
    mixer->Mix(std::span(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

void PutLe(std::FILE* file, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFFu), file);
}

// A canonical PCM header for `frames` frames of 16-bit stereo at the mix rate.
void WriteWavHeader(std::FILE* file, long long frames) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * kMixChannels * 2);
    std::fseek(file, 0, SEEK_SET);
    std::fputs("RIFF", file);
    PutLe(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    PutLe(file, 16, 4);
    PutLe(file, 1, 2);  // PCM
    PutLe(file, kMixChannels, 2);
    PutLe(file, kMixRate, 4);
    PutLe(file, kMixRate * kMixChannels * 2, 4);
    PutLe(file, kMixChannels * 2, 2);
    PutLe(file, 16, 2);
    std::fputs("data", file);
    PutLe(file, dataBytes, 4);
    std::fseek(file, 0, SEEK_END);
}

}  // namespace

Audio::Audio(World& world) : _world(world) {}

Audio::~Audio() { CloseOutput(); }

bool Audio::OpenDevice() {
    if (_device != 0) return true;
    const auto fail = [this](const std::string& why) {
        if (!_deviceFailureLogged) Log("Audio: no sound device (" + why + "); the game plays silent");
        _deviceFailureLogged = true;
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kMixChannels;
    want.samples = kDeviceBlockFrames;
    want.callback = &DeviceCallback;
    want.userdata = &_mixer;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    _device = device;
    SDL_PauseAudioDevice(device, 0);
    Log(std::string("Audio: playing on ") + SDL_GetCurrentAudioDriver());
    return true;
}

std::string Audio::RecordTo(const std::filesystem::path& file) {
    CloseOutput();
    _recording = std::fopen(file.c_str(), "wb");
    if (!_recording) return "cannot create " + file.string();
    _recordingFile = file;
    _recordedFrames = 0;
    _owedFrames = 0.0;
    WriteWavHeader(_recording, 0);
    _recordHook = _world.AddHook(World::Phase::Present, [this] { RecordFrame(); });
    return {};
}

void Audio::RecordFrame() {
    if (!_recording) return;
    _owedFrames += static_cast<double>(Time::UnscaledDeltaTime()) * kMixRate;
    const long long frames = static_cast<long long>(std::floor(_owedFrames));
    _owedFrames -= static_cast<double>(frames);
    if (frames <= 0) return;
    _block.resize(static_cast<std::size_t>(frames) * kMixChannels);
    _mixer.Mix(_block);
    std::fwrite(_block.data(), sizeof(std::int16_t), _block.size(), _recording);
    _recordedFrames += frames;
}

void Audio::FinishRecording() {
    if (!_recording) return;
    WriteWavHeader(_recording, _recordedFrames);
    std::fclose(_recording);
    _recording = nullptr;
    _recordHook.Reset();
}

void Audio::CloseOutput() {
    FinishRecording();
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _device = 0;
    }
}

void Audio::Muted(bool muted) {
    _muted = muted;
    _mixer.Gain(muted ? 0.0f : 1.0f);
}

Mixer::VoiceId Audio::Play(std::string_view name) {
    if (!_bank) return 0;
    const int index = _bank->IndexOf(name);
    if (index < 0) {
        if (_unknownLogged.insert(std::string(name)).second) LogError("Audio: there is no sound named '" + std::string(name) + "'");
        return 0;
    }
    const SoundEntry& entry = _bank->Entries()[static_cast<std::size_t>(index)];
    if (_nextVariation.size() < _bank->Entries().size()) _nextVariation.resize(_bank->Entries().size(), 0);
    int& next = _nextVariation[static_cast<std::size_t>(index)];
    const int variation = next % static_cast<int>(entry.variations.size());
    next = variation + 1;
    _played.push_back(PlayedSound{Time::FrameCount(), static_cast<double>(Time::RealTime()), _recording ? _recordedFrames : -1,
                                  entry.name, variation, HasOutput() && !_muted});
    return _mixer.Play(entry.variations[static_cast<std::size_t>(variation)],
                       {.volume = entry.volume, .loop = entry.loop, .group = index, .groupLimit = entry.voices});
}

Mixer::VoiceId PlaySound(std::string_view name) {
    if (!World::HasCurrent()) return 0;
    Audio* audio = World::Current().FindSystem<Audio>();
    return audio ? audio->Play(name) : 0;
}

void StopSound(Mixer::VoiceId voice) {
    if (voice == 0 || !World::HasCurrent()) return;
    if (Audio* audio = World::Current().FindSystem<Audio>()) audio->Stop(voice);
}

}  // namespace engine
