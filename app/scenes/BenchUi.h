#pragma once
// "--scene bench-ui": what the UI showcase hands back, for tests that drive it.

#include "app/SceneRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/studio/ReferenceFrame.h"
#include "game/hud/MainView.h"

namespace Corvane::Covertake::App {

struct BenchUiScene final : SceneValue {
    engine::Ref<MainView> mainView;              // the stage progress bar, looping its verdict
    engine::Ref<ReferenceFrame> referenceFrame;  // the framed studio picture
    engine::Ref<engine::Label> status;           // "<button> - <n> taps" after each tap
    engine::Ref<engine::Button> retake;          // not interactable
    engine::Ref<engine::Button> next;
    engine::Ref<engine::Button> smile;           // one of the four round buttons
};

// Builds the showcase into the context's world (the registered builder of "bench-ui"). Throws
// MissingReference naming object and field when a required reference was left unset.
std::unique_ptr<BenchUiScene> BuildBenchUi(SceneContext& context);

}  // namespace Corvane::Covertake::App
