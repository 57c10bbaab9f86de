#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "game/studio/AnimationData.h"
#include "game/casting/ShootingModelsData.h"

namespace Corvane::Covertake {

// The casting content of the game: the pose assets and the roster of model templates, read from the
// content folder (poses.json with the pose pictures, roster.json) by the composition root.
//
// The pose assets live as long as this object; everything else holds engine::Ref handles to them. The
// model templates are trees in the template scene given to the loader (each root carries a
// ShootingModel and its AnimationController) and live as long as that scene.
struct CastingContent {
    std::vector<std::unique_ptr<AnimationData>> poses;
    ShootingModelsData roster;

    // Handles to every pose, in content order.
    std::vector<engine::Ref<AnimationData>> Poses() const;
    // The pose of that trigger name, or an unset handle.
    engine::Ref<AnimationData> FindPose(std::string_view transitionTriggerName) const;
};

// Loads and checks everything; throws engine::ContentError naming the file and the entry (a pose that
// names no state, a window whose start is above its end, a model without a gender, a missing picture).
// Every model gets an "Idle" state and every pose's state.
CastingContent LoadCastingContent(const std::filesystem::path& contentDir, engine::Scene& templates);

}  // namespace Corvane::Covertake
