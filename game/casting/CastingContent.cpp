#include "game/casting/CastingContent.h"

#include "engine/anim/AnimationController.h"
#include "game/art/Mannequin.h"
#include "engine/anim/ClipLibrary.h"
#include "game/art/Roster.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ContentPicture.h"
#include "engine/content/ParallelLoad.h"
#include "engine/render/Picture.h"
#include "game/studio/PoseEntry.h"

namespace Corvane::Covertake {
namespace {

constexpr std::string_view kIdleState = "Idle";

// The pose's picture, decoded on a loading thread; an error names the pose as well as the picture file.
engine::DecodedPicture DecodePosePicture(const std::filesystem::path& file, const std::string& owner) {
    try {
        return engine::DecodePicture(file);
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
    const std::string posesName = posesFile.string();
    const nlohmann::json posesJson = engine::content::ReadJsonFile(posesFile);
    // The file holds the states the models move through and the poses picked from them.
    engine::content::OnlyKnownMembers(posesJson, {"states", "poses"}, posesName, "");
    const engine::ClipLibrary library = engine::ReadClipLibrary(posesJson, posesName);
    if (!library.FindClip(kIdleState)) {
        throw engine::ContentError(posesName + ": there is no \"" + std::string(kIdleState) +
                                   "\" state for the models to stand in");
    }
    const std::vector<PoseEntry> entries = ReadPoseEntries(posesJson, posesName, library);
    const std::vector<MannequinSpec> figures = LoadRoster(contentDir / "roster.json");

    // The pictures decode at once on the loading threads; the first pose whose picture fails is named.
    std::vector<std::string> owners;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        owners.push_back(posesName + ": " + engine::content::EntryName("poses", i, posesJson.at("poses").at(i), "state"));
    }
    std::vector<engine::DecodedPicture> pictures = engine::ParallelLoad(
        entries.size(), [&](std::size_t i) { return DecodePosePicture(contentDir / entries[i].picture, owners[i]); });

    CastingContent content;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PoseEntry& entry = entries[i];
        auto pose = std::make_unique<AnimationData>(entry.state, entry.windows, engine::MakePicture(std::move(pictures[i])));
        pose->Name(entry.state);
        content.poses.push_back(std::move(pose));
    }

    MannequinKit kit;  // the templates' renderers keep the meshes and materials they use
    std::vector<engine::Ref<ShootingModel>> models;
    for (const MannequinSpec& figure : figures) {
        engine::SceneObject* root = BuildMannequin(templates, figure, library, kit, nullptr, kIdleState);
        auto* model = root->AddComponent<ShootingModel>();
        // The figure's gender, a body shape to the engine, decides which casting pool the model joins.
        model->Configure({._animator = engine::Ref<engine::AnimationController>(root->GetComponent<engine::AnimationController>()),
                          ._isMale = figure.gender == MannequinGender::Male});
        models.emplace_back(model);
    }
    content.roster = ShootingModelsData(std::move(models));
    return content;
}

}  // namespace Corvane::Covertake
