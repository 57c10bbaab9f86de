#include "tests/app/CastingTestScene.h"

#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/SmoothDampTransform.h"

namespace Corvane::Covertake::App::test {
namespace {

std::filesystem::path SourceDir() { return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path(); }

}  // namespace

CastingTestScene::CastingTestScene(Rendering rendering)
    : _world(std::make_unique<engine::test::TestWorld>(
          engine::test::TestWorldOptions{.screenWidth = kWidth, .screenHeight = kHeight})) {
    if (rendering == Rendering::Gl) {
        _gl = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
        _renderer = std::make_unique<engine::Renderer>(_world->GetWorld(), *_gl);
    }
    engine::Fonts::AddSearchPath(SourceDir() / "assets" / "fonts");
    _art = std::make_unique<GameArt>();
    engine::Compose ui(_world->GetScene());
    engine::Compose templates(_world->Templates());

    _world->GetScene().BeginLoad();
    const glm::vec3 eye(0.0f, 1.25f, -8.2f);
    engine::Camera* camera = ui.Camera("Main Camera", nullptr, eye, engine::LookRotation(glm::vec3(0.0f, 1.08f, 0.0f) - eye),
                                       {._fieldOfView = 36.0f, ._nearClipPlane = 0.1f, ._farClipPlane = 60.0f});
    auto* smoothing = engine::Add<Stagecraft::Common::SmoothDampTransform>(camera);
    auto* capture = engine::Add<Stagecraft::Common::CameraScrenCapture>(camera);
    rig = engine::Add<MainCamera>(camera, {camera, smoothing, capture});
    canvasRoot = &ui.Canvas("Canvas")->Root();
    ui.Object<engine::EventSystem>("EventSystem");
    ScreenContext context{_world->GetWorld(), ui, templates, canvasRoot, SourceDir() / "content", SourceDir() / "assets", *_art};
    stages = BuildCastingStages(context);
    _world->GetScene().EndLoad();
    _world->Step();  // lay the screens out before anything reads a rect
}

CastingTestScene::~CastingTestScene() {
    engine::RenderTarget::Active(nullptr);
    _renderer.reset();
    _world.reset();
    _gl.reset();
}

void CastingTestScene::Tap(const engine::Ref<engine::Button>& button) {
    engine::TapOn(_world->Pointer(), *button->GetSceneObject()->GetComponent<engine::RectTransform>());
    _world->Step(2);
}

void CastingTestScene::TapAt(glm::vec2 point) {
    _world->Pointer().Tap(point);
    _world->Step(2);
}

std::vector<engine::Ref<ShootingModel>> CastingTestScene::Shipped(bool male) const {
    std::vector<engine::Ref<ShootingModel>> models;
    for (const auto& model : stages.content->roster.AllModels()) {
        if (model->IsMale() == male) models.push_back(model);
    }
    return models;
}

void CastingTestScene::UseRoster(int males, int females) {
    std::vector<engine::Ref<ShootingModel>> roster;
    const auto men = Shipped(true);
    const auto women = Shipped(false);
    roster.insert(roster.end(), men.begin(), men.begin() + males);
    roster.insert(roster.end(), women.begin(), women.begin() + females);
    CharacterSelectionService::Setup setup = Selection().Settings();
    setup._shootingModelsData = ShootingModelsData(roster);
    Selection().Configure(setup);
}

engine::Ref<ShootingModel> CastingTestScene::ModelOnSet() {
    ShootingModel* model = engine::Instantiate(*stages.content->roster.AllModels().front(), nullptr);
    model->GetTransform().Position(Selector().CharacterPosition()->Position());
    model->LookAtWithoutX(Camera()->GetTransform());
    return model;
}

}  // namespace Corvane::Covertake::App::test
