#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::VoiceId Mixer::Play(std::shared_ptr<const SoundClip> clip, PlaySettings settings) {
    if (!clip || clip->samples.empty()) return 0;
    std::lock_guard lock(_mutex);
    if (settings.groupLimit > 0) {
        const auto inGroup = [&](const Voice& v) { return v.settings.group == settings.group; };
        while (std::count_if(_voices.begin(), _voices.end(), inGroup) >= settings.groupLimit) {
            _voices.erase(std::find_if(_voices.begin(), _voices.end(), inGroup));
        }
    }
    const VoiceId id = _nextId++;
    _voices.push_back(Voice{id, std::move(clip), 0, settings});
    return id;
}

void Mixer::Stop(VoiceId voice) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [&](const Voice& v) { return v.id == voice; });
}

void Mixer::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

bool Mixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice; });
}

int Mixer::PlayingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

void Mixer::Paused(bool paused) {
    std::lock_guard lock(_mutex);
    _paused = paused;
}

bool Mixer::Paused() const {
    std::lock_guard lock(_mutex);
    return _paused;
}

void Mixer::Gain(float gain) {
    std::lock_guard lock(_mutex);
    _gain = std::clamp(gain, 0.0f, 1.0f);
}

float Mixer::Gain() const {
    std::lock_guard lock(_mutex);
    return _gain;
}

void Mixer::Mix(std::span<std::int16_t> out) {
    std::lock_guard lock(_mutex);
    if (_paused || _voices.empty()) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    _sum.assign(out.size(), 0.0f);
    for (Voice& voice : _voices) {
        const std::vector<std::int16_t>& samples = voice.clip->samples;
        const float volume = voice.settings.volume * _gain;
        std::size_t i = 0;
        while (i < _sum.size()) {
            if (voice.position >= samples.size()) {
                if (!voice.settings.loop) break;
                voice.position = 0;
            }
            const std::size_t n = std::min(_sum.size() - i, samples.size() - voice.position);
            for (std::size_t k = 0; k < n; ++k) _sum[i + k] += volume * static_cast<float>(samples[voice.position + k]);
            i += n;
            voice.position += n;
        }
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.settings.loop && v.position >= v.clip->samples.size(); });
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(_sum[i]), -32768L, 32767L));
    }
}

}  // namespace engine
