#include "game/casting/CastingContent.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/Mannequin.h"
#include "engine/anim/PoseLibrary.h"
#include "engine/anim/Roster.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentPicture.h"
#include "engine/render/Picture.h"

namespace Corvane::Covertake {
namespace {

constexpr std::string_view kIdleState = "Idle";

// The pose's picture; an error names the pose as well as the picture file.
std::shared_ptr<engine::Picture> LoadPosePicture(const std::filesystem::path& file, const std::string& owner) {
    try {
        return engine::LoadPicture(file);
    } catch (const engine::ContentError& e) {
        throw engine::ContentError(owner + ": " + e.what());
    }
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
                                                    LoadPosePicture(contentDir / entry.picture, owner));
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
