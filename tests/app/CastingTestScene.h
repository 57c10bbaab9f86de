#pragma once
// The casting stages as the game builds them, in a headless test world: the real screens and
// carousel from BuildCastingStages, the shipped roster and poses, a camera rig in front of the set,
// and (on request) a real renderer, which the photograph stage needs for its capture.

#include <filesystem>
#include <memory>
#include <vector>

#include "app/game/CastingStages.h"
#include "app/game/GameArt.h"
#include "engine/compose/Compose.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/PointerGestures.h"
#include "game/studio/MainCamera.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App::test {

enum class Rendering { None, Gl };

class CastingTestScene {
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    explicit CastingTestScene(Rendering rendering = Rendering::None);
    ~CastingTestScene();

    engine::test::TestWorld& World() { return *_world; }
    CharacterSelectionService& Selection() { return *stages.characterSelection; }
    PhotographService& Photograph() { return *stages.photograph; }
    CharacterSelector& Selector() { return *stages.selector; }
    engine::Ref<engine::Camera> Camera() const { return rig->Camera(); }

    // Taps the button's centre: down in the next frame, up in the one after (the click's frame).
    void Tap(const engine::Ref<engine::Button>& button);
    // Taps a screen point the same way.
    void TapAt(glm::vec2 point);
    // Lets the frames of a tap run and `extra` frames more.
    void Step(int frames = 1) { _world->Step(frames); }

    // Makes the stage's roster the first `males` male and `females` female models of the shipped
    // roster, males first.
    void UseRoster(int males, int females);
    // The shipped roster's templates of one gender, in roster order.
    std::vector<engine::Ref<ShootingModel>> Shipped(bool male) const;

    // A model of the shipped roster standing at the carousel's centre, as after character selection.
    engine::Ref<ShootingModel> ModelOnSet();

    int SelectionCounter() { return Selection()._showedtutorialsCount(); }
    int PhotographCounter() { return Photograph()._showedtutorialsCount(); }

    CastingStages stages;
    engine::Ref<MainCamera> rig;
    engine::RectTransform* canvasRoot = nullptr;

private:
    std::unique_ptr<engine::test::TestWorld> _world;
    std::unique_ptr<engine::GlContext> _gl;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<GameArt> _art;
};

}  // namespace Corvane::Covertake::App::test
