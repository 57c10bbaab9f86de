#pragma once
// A headless world with the camera stages as the game builds them: the canvas and event system, the
// stages from BuildCameraStages with the shipped content, and the rig at the rest framing (framing 0)
// with a screen camera that leaves the reference layer out. Tests drive it by scripted pointer input.

#include <filesystem>
#include <memory>
#include <optional>

#include "app/game/CameraStages.h"
#include "app/game/GameArt.h"
#include "engine/compose/Compose.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerGestures.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/MainCamera.h"
#include "game/studio/SmoothDampTransform.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App::test {

inline engine::RectTransform& RectOf(const engine::Component* component) {
    return static_cast<engine::RectTransform&>(component->GetTransform());
}

class CameraStagesWorld {
public:
    explicit CameraStagesWorld(engine::test::TestWorldOptions options = {})
        : world(options), ui(world.GetScene()), templates(world.Templates()) {
        world.GetScene().BeginLoad();
        canvasRoot = &ui.Canvas("Canvas")->Root();
        ui.Object<engine::EventSystem>("EventSystem");
        ScreenContext context{world.GetWorld(), ui, templates, canvasRoot,
                              std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content",
                              std::filesystem::path(COVERTAKE_SOURCE_DIR) / "assets", art};
        stages = BuildCameraStages(context);
        camera = ui.Camera("Main Camera", nullptr, stages.restPosition, stages.restRotation,
                           {._fieldOfView = 36.0f, ._nearClipPlane = 0.1f, ._farClipPlane = 60.0f,
                            ._cullingMask = ScreenCullingMask()});
        auto* smoothing = engine::Add<Stagecraft::Common::SmoothDampTransform>(camera);
        auto* capture = engine::Add<Stagecraft::Common::CameraScrenCapture>(camera);
        rig = engine::Add<MainCamera>(camera, {camera, smoothing, capture});
        world.GetScene().EndLoad();
        world.Step();  // one layout pass, so gestures can aim at the controls
    }

    engine::PointerScript& Pointer() { return world.Pointer(); }
    void Tap(const engine::Component* control) { engine::TapOn(world.Pointer(), RectOf(control)); }
    void Hold(const engine::Component* control, int frames) { engine::HoldOn(world.Pointer(), RectOf(control), frames); }
    // Plays what the script holds, and one more frame.
    void PlayScript(int extraFrames = 1) {
        world.StepUntil([&] { return world.Pointer().Done(); }, 2000);
        world.Step(extraFrames);
    }

    engine::test::TestWorld world;
    engine::Compose ui;
    engine::Compose templates;
    GameArt art;
    engine::RectTransform* canvasRoot = nullptr;
    CameraStages stages;
    engine::Camera* camera = nullptr;
    MainCamera* rig = nullptr;
};

}  // namespace Corvane::Covertake::App::test
