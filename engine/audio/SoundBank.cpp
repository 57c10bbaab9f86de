#include "engine/audio/SoundBank.h"

#include <set>

#include "engine/content/ContentJson.h"

namespace engine {
namespace {

namespace content = engine::content;

}  // namespace

SoundBank SoundBank::Load(const std::filesystem::path& file, const std::filesystem::path& soundsRoot) {
    const nlohmann::json root = content::ReadJsonFile(file);
    const std::string fileName = file.filename().string();
    return content::ReadingFile(fileName, [&] {
        if (!root.is_object()) content::Fail(fileName, "", "the top level must be an object with a \"sounds\" list");
        content::OnlyKnownMembers(root, {"sounds"}, fileName, "");
        SoundBank bank;
        const nlohmann::json& list = content::Array(root, "sounds", fileName, "");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& item = list[i];
            const std::string entryName = content::EntryName("sounds", i, item, "name");
            if (!item.is_object()) content::Fail(fileName, entryName, "must be an object");
            content::OnlyKnownMembers(item, {"name", "files", "volume", "voices", "loop"}, fileName, entryName);
            SoundEntry entry;
            entry.name = content::String(item, "name", fileName, entryName);
            if (entry.name.empty()) content::Fail(fileName, entryName, "the name is empty");
            if (bank.Find(entry.name)) content::Fail(fileName, entryName, "the name is used twice");
            const double volume = content::Number(item, "volume", fileName, entryName);
            if (volume < 0.0 || volume > 1.0) content::Fail(fileName, entryName, "volume must be from 0 to 1");
            entry.volume = static_cast<float>(volume);
            if (item.contains("voices")) {
                entry.voices = content::Integer(item, "voices", fileName, entryName);
                if (entry.voices < 1 || entry.voices > kMaxVoices) {
                    content::Fail(fileName, entryName, "voices must be from 1 to " + std::to_string(kMaxVoices));
                }
            }
            if (item.contains("loop")) {
                if (!item["loop"].is_boolean()) content::Fail(fileName, entryName, "loop must be true or false");
                entry.loop = item["loop"].get<bool>();
            }
            const nlohmann::json& files = content::Array(item, "files", fileName, entryName);
            if (files.empty()) content::Fail(fileName, entryName, "needs at least one file");
            for (const nlohmann::json& name : files) {
                if (!name.is_string()) content::Fail(fileName, entryName, "files must be strings");
                const std::string relative = name.get<std::string>();
                const std::filesystem::path path = soundsRoot / relative;
                try {
                    entry.variations.push_back(std::make_shared<const SoundClip>(DecodeSoundFile(path)));
                } catch (const ContentError& error) {
                    content::Fail(fileName, entryName, error.what());
                }
                entry.files.push_back(relative);
            }
            bank.Add(std::move(entry));
        }
        return bank;
    });
}

const SoundEntry* SoundBank::Find(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &_entries[static_cast<std::size_t>(index)];
}

int SoundBank::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
