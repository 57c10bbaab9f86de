// The model roster lined up on the studio set, each model looping a different pose.
//
// Headless runs step at a fixed 60 Hz (unless --fixed-dt sets another), so the frames repeat exactly:
// at frame 120 every model strikes its key pose.

#include "app/SceneRegistry.h"
#include "engine/anim/MannequinShowcase.h"
#include "engine/anim/PoseLibrary.h"
#include "engine/anim/Roster.h"

namespace Corvane::Covertake::App {
namespace {

SceneRegistration benchModels{"bench-models", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    const engine::PoseLibrary poses = engine::LoadPoseLibrary(context.contentDir / "poses.json");
    const std::vector<engine::MannequinSpec> roster = engine::LoadRoster(context.contentDir / "roster.json");
    engine::ShowcaseOptions options;
    options.count = static_cast<int>(roster.size());
    options.aspect = static_cast<float>(context.screenWidth) / static_cast<float>(context.screenHeight);
    options.pixelHeight = static_cast<float>(context.screenHeight);
    engine::BuildMannequinShowcase(context.world.GetScene(), roster, poses, options);
    return nullptr;
}};

}  // namespace
}  // namespace Corvane::Covertake::App
