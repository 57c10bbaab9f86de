#pragma once
// SoundBank: the named sounds a game plays, read from a JSON file of the game's content:
//
//   {"sounds": [{"name": "shutter", "files": ["sounds/shutter.ogg"], "volume": 1, "voices": 1},
//               {"name": "hum", "files": ["sounds/hum.wav"], "volume": 0.3, "voices": 1, "loop": true}]}
//
// "files" are the variations of one sound (one of them plays each time, in turn), relative to a
// folder given to the loader; "volume" is 0..1; "voices" is how many of the sound may sound at once
// (default 2); "loop" repeats it until stopped (default false). Names are unique; a member not named
// here is refused, so a typo never goes unnoticed.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

struct SoundEntry {
    std::string name;
    std::vector<std::shared_ptr<const SoundClip>> variations;
    std::vector<std::string> files;  // as written, beside the variations
    float volume = 1.0f;
    int voices = 2;
    bool loop = false;
};

class SoundBank {
public:
    static constexpr int kDefaultVoices = 2;
    static constexpr int kMaxVoices = 16;

    // Reads `file` and decodes every variation from `soundsRoot`. Throws ContentError naming the file
    // and entry for a rule broken or a sound file that cannot be decoded.
    static SoundBank Load(const std::filesystem::path& file, const std::filesystem::path& soundsRoot);

    void Add(SoundEntry entry) { _entries.push_back(std::move(entry)); }
    // The entry of that name, or nullptr.
    const SoundEntry* Find(std::string_view name) const;
    // The index of the entry (its voice group), or -1.
    int IndexOf(std::string_view name) const;
    const std::vector<SoundEntry>& Entries() const { return _entries; }

private:
    std::vector<SoundEntry> _entries;
};

}  // namespace engine
