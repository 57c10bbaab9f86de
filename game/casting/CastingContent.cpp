#include "game/casting/CastingContent.h"

#include <stb/stb_image.h>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ContentError.h"
#include "engine/anim/Mannequin.h"
#include "engine/anim/PoseLibrary.h"
#include "engine/anim/Roster.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"

namespace Corvane::Covertake {
namespace {

constexpr std::string_view kIdleState = "Idle";

// A PNG as a picture (rows turned bottom-up for the texture). Throws ContentError.
std::shared_ptr<engine::Picture> LoadPicture(const std::filesystem::path& file, const std::string& owner) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        throw engine::ContentError(owner + ": the picture " + file.string() + " cannot be read (" +
                                   stbi_failure_reason() + ")");
    }
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels + static_cast<std::size_t>(height - 1 - y) * row, row, bottomUp.data() + y * row);
    }
    stbi_image_free(pixels);
    auto texture = engine::Texture2D::Create(width, height);
    texture->SetPixels(bottomUp);
    return engine::Picture::Create(texture, engine::Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)},
                                   {0.5f, 0.5f});
}

}  // namespace

std::vector<engine::Ref<AnimationData>> CastingContent::Poses() const {
    std::vector<engine::Ref<AnimationData>> refs;
    for (const auto& pose : poses) refs.emplace_back(pose.get());
    return refs;
}

engine::Ref<AnimationData> CastingContent::FindPose(std::string_view transitionTriggerName) const {
    for (const auto& pose : poses) {
        if (pose->TransitionTriggerName() == transitionTriggerName) return engine::Ref<AnimationData>(pose.get());
    }
    return nullptr;
}

CastingContent LoadCastingContent(const std::filesystem::path& contentDir, engine::Scene& templates) {
    const std::filesystem::path posesFile = contentDir / "poses.json";
    const engine::PoseLibrary library = engine::LoadPoseLibrary(posesFile);
    if (!library.FindState(kIdleState)) {
        throw engine::ContentError(posesFile.string() + ": there is no \"" + std::string(kIdleState) +
                                   "\" state for the models to stand in");
    }
    const std::vector<engine::MannequinSpec> figures = engine::LoadRoster(contentDir / "roster.json");

    CastingContent content;
    for (std::size_t i = 0; i < library.poses.size(); ++i) {
        const engine::PoseEntry& entry = library.poses[i];
        std::vector<Diapasone> windows;
        for (const engine::PoseWindow& window : entry.windows) windows.emplace_back(window.start, window.end);
        const std::string owner = posesFile.string() + ": poses[" + std::to_string(i) + "] ('" + entry.state + "')";
        auto pose = std::make_unique<AnimationData>(entry.state, std::move(windows),
                                                    LoadPicture(contentDir / entry.picture, owner));
        pose->Name(entry.state);
        content.poses.push_back(std::move(pose));
    }

    engine::MannequinKit kit;  // the templates' renderers keep the meshes and materials they use
    std::vector<engine::Ref<ShootingModel>> models;
    for (const engine::MannequinSpec& figure : figures) {
        engine::SceneObject* root = engine::BuildMannequin(templates, figure, library, kit, nullptr, kIdleState);
        auto* model = root->AddComponent<ShootingModel>();
        model->Configure({engine::Ref<engine::AnimationController>(root->GetComponent<engine::AnimationController>()),
                          figure.IsMale()});
        models.emplace_back(model);
    }
    content.roster = ShootingModelsData(std::move(models));
    return content;
}

}  // namespace Corvane::Covertake
