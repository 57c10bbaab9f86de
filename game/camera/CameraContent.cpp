#include "game/camera/CameraContent.h"

#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/math/Quaternion.h"

namespace Corvane::Covertake {
namespace {

namespace content = engine::content;

constexpr std::size_t kMinPaletteSize = 6;
const char* const kFramingNames[] = {"FullHeight", "Waist", "Head"};

// An [r, g, b] colour with every channel in 0..1 (opaque).
engine::Color ReadColor(const nlohmann::json& object, const char* key, std::string_view fileName, const std::string& entry) {
    const glm::vec3 rgb = content::Vec3(content::Member(object, key, fileName, entry), fileName, entry + "." + key);
    for (int i = 0; i < 3; ++i) {
        if (rgb[i] < 0.0f || rgb[i] > 1.0f) {
            content::Fail(fileName, entry, std::string("\"") + key + "\" has a channel outside 0..1 (" +
                                               content::NumberText(rgb[i]) + ")");
        }
    }
    return engine::Color(rgb.r, rgb.g, rgb.b, 1.0f);
}

std::shared_ptr<engine::Material> BackdropMaterial(engine::Color color, const std::string& name) {
    auto material = engine::Material::Create(engine::ShaderKind::Lit, color, "Backdrop " + name);
    material->Smoothness(0.0f);  // matte paper
    material->Queue(engine::DrawQueue::Backdrop);  // the sweep is behind everything: drawn first, without depth
    return material;
}

}  // namespace

std::vector<engine::Ref<BackgroundModel>> BackdropPalette::Models() const {
    std::vector<engine::Ref<BackgroundModel>> refs;
    for (const auto& entry : entries) refs.push_back(entry.model);
    return refs;
}

const BackdropEntry* BackdropPalette::Find(const std::string& name) const {
    for (const auto& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::shared_ptr<BackdropPalette> LoadBackdropPalette(const std::filesystem::path& file) {
    const std::string fileName = file.string();
    const nlohmann::json json = content::ReadJsonFile(file);
    return content::ReadingFile(fileName, [&] {
        auto palette = std::make_shared<BackdropPalette>();
        content::OnlyKnownMembers(json, {"initial", "palette"}, fileName, "");
        const nlohmann::json& initial = content::Member(json, "initial", fileName, "");
        content::OnlyKnownMembers(initial, {"color"}, fileName, "initial");
        palette->initialColor = ReadColor(initial, "color", fileName, "initial");
        palette->initialMaterial = BackdropMaterial(palette->initialColor, "Initial");

        const nlohmann::json& list = content::Array(json, "palette", fileName, "");
        if (list.size() < kMinPaletteSize) {
            content::Fail(fileName, "palette", "has " + std::to_string(list.size()) + " colours, needs at least " +
                                                   std::to_string(kMinPaletteSize));
        }
        std::set<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& item = list[i];
            const std::string entry = content::EntryName("palette", i, item, "name");
            content::OnlyKnownMembers(item, {"name", "button", "backdrop"}, fileName, entry);
            const std::string name = content::String(item, "name", fileName, entry);
            if (name.empty()) content::Fail(fileName, entry, "the name is empty");
            if (!names.insert(name).second) content::Fail(fileName, entry, "the name is used twice");
            const engine::Color button = ReadColor(item, "button", fileName, entry);
            const engine::Color backdrop = ReadColor(item, "backdrop", fileName, entry);
            // Completing without a choice must never match by accident.
            if (backdrop == palette->initialColor) {
                content::Fail(fileName, entry, "the backdrop colour is the initial colour");
            }
            for (const auto& other : palette->entries) {
                if (other.model->Background().BackgroundMaterial->MainColor() == backdrop) {
                    content::Fail(fileName, entry, "the backdrop colour is the same as " + content::Quote(other.name) + "'s");
                }
            }
            auto model = std::make_unique<BackgroundModel>(Background{button, BackdropMaterial(backdrop, name), nullptr});
            model->Name(name);
            palette->entries.push_back({name, engine::Ref<BackgroundModel>(model.get())});
            palette->models.push_back(std::move(model));
        }
        return palette;
    });
}

ZoomFramings LoadZoomFramings(const std::filesystem::path& file) {
    const std::string fileName = file.string();
    const nlohmann::json json = content::ReadJsonFile(file);
    return content::ReadingFile(fileName, [&] {
        ZoomFramings result;
        content::OnlyKnownMembers(json, {"framings"}, fileName, "");
        const nlohmann::json& list = content::Array(json, "framings", fileName, "");
        if (list.size() != 3) {
            content::Fail(fileName, "framings", "has " + std::to_string(list.size()) +
                                                    " framings, needs 3 (FullHeight, Waist, Head)");
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& item = list[i];
            const std::string entry = content::EntryName("framings", i, item, "name");
            content::OnlyKnownMembers(item, {"name", "position", "lookAt"}, fileName, entry);
            ZoomFraming framing;
            framing.name = content::String(item, "name", fileName, entry);
            if (framing.name != kFramingNames[i]) {
                content::Fail(fileName, entry, std::string("framing ") + std::to_string(i) + " must be named \"" +
                                                   kFramingNames[i] + "\"");
            }
            framing.position = content::Vec3(content::Member(item, "position", fileName, entry), fileName, entry + ".position");
            const glm::vec3 lookAt = content::Vec3(content::Member(item, "lookAt", fileName, entry), fileName, entry + ".lookAt");
            const glm::vec3 forward = lookAt - framing.position;
            const float length = glm::length(forward);
            if (!(length > 1e-3f)) content::Fail(fileName, entry, "\"lookAt\" is at the position");
            // Upright framings only: a view straight up or down has no defined roll.
            if (std::abs(forward.y / length) > 0.99f) content::Fail(fileName, entry, "the view is too steep (straight up or down)");
            framing.rotation = engine::LookRotation(forward / length);
            result.framings.push_back(framing);
        }
        return result;
    });
}

}  // namespace Corvane::Covertake
