// The model roster lined up on the studio set, each model looping a different pose.
//
// Headless runs step at a fixed 60 Hz (unless --fixed-dt sets another), so the frames repeat exactly:
// at frame 120 every model strikes its key pose.

#include "app/SceneRegistry.h"
#include "app/scenes/MannequinShowcase.h"
#include "engine/anim/ClipLibrary.h"
#include "game/art/Roster.h"
#include "engine/render/Camera.h"
#include "game/studio/PoseEntry.h"

namespace Corvane::Covertake::App {
namespace {

SceneRegistration benchModels{"bench-models", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    const engine::ClipLibrary clips = engine::LoadClipLibrary(context.contentDir / "poses.json");
    std::vector<ShowcasePose> poses;
    for (const PoseEntry& pose : LoadPoseEntries(context.contentDir / "poses.json", clips)) {
        poses.push_back({pose.state, pose.KeyPoseTime()});
    }
    const std::vector<MannequinSpec> roster = LoadRoster(context.contentDir / "roster.json");
    ShowcaseOptions options;
    options.count = static_cast<int>(roster.size());
    options.aspect = static_cast<float>(context.screenWidth) / static_cast<float>(context.screenHeight);
    options.pixelHeight = static_cast<float>(context.screenHeight);
    const Showcase show = BuildMannequinShowcase(context.world.GetScene(), roster, clips, poses, options);
    auto value = std::make_unique<BenchModelsScene>();
    value->models.assign(show.models.begin(), show.models.end());
    value->camera = show.camera;
    return value;
}};

}  // namespace
}  // namespace Corvane::Covertake::App
