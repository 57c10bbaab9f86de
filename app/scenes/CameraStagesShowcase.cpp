#include "app/scenes/CameraStagesShowcase.h"

#include "engine/async/Awaiters.h"
#include "engine/compose/Compose.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/Light.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerGestures.h"
#include "engine/ui/RectTransform.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/SmoothDampTransform.h"

namespace Corvane::Covertake::App {

using engine::Anchored;
using engine::Stretched;

namespace {

engine::RectTransform& RectOf(const engine::Component* component) {
    return static_cast<engine::RectTransform&>(component->GetTransform());
}

struct Round {
    ZoomData::ZoomLevel zoom;
    const char* rightBackdrop;
    const char* wrongBackdrop;  // tapped first
    int swipe;                  // +1 a left swipe (next button), -1 a right swipe, from the wrong one to the right one
    const char* pose;
};
// The backdrop palette's order: Blush, Sky, Mint, Sunflower, Coral, Violet, Charcoal.
constexpr Round kRounds[] = {
    {ZoomData::ZoomLevel::Waist, "Sky", "Mint", -1, "HandsOnHips"},
    {ZoomData::ZoomLevel::Head, "Coral", "Sunflower", +1, "Wave"},
    {ZoomData::ZoomLevel::FullHeight, "Violet", "Charcoal", -1, "ArmsUp"},
};

}  // namespace

void CameraStagesDirector::OnStart() { Rounds(0).Forget(); }

engine::Task<void> CameraStagesDirector::Frames(int count) {
    for (int i = 0; i < count; ++i) co_await engine::NextFrame();
}

engine::Task<void> CameraStagesDirector::Rounds(int first) {
    for (int index = first;; ++index) {
        const Round& round = kRounds[index % std::size(kRounds)];
        co_await Frames(8);

        // The level's records.
        _zoom->Initialize(ZoomData(200, 100, false, round.zoom));
        const BackdropEntry* right = _palette->Find(round.rightBackdrop);
        _background->Initialize(BackgroundData(200, 100, right->model));
        _photograph->Initialize(PhotographLevelData(200, 100, _casting->FindPose(round.pose)));

        // The reference shot, shown large for a moment.
        std::shared_ptr<engine::Picture> reference =
            co_await _referenceShot->CaptureScreenShotWithPose(_zoom, _photograph, _background, _rig, _model, _backdrop);
        _previewImage->Picture(reference);
        _preview->SetActive(true);
        co_await Frames(38);
        _preview->SetActive(false);

        // The zoom stage (its tutorial is over): hold zoom in to the level's framing, let the rig glide
        // there, then DONE.
        co_await Frames(2);
        engine::Task<ZoomResult> zoom = _zoom->StartZooming(_rig, reference);
        co_await Frames(22);
        ZoomView& zoomView = *_zoom->View();
        const bool zoomIn = round.zoom != ZoomData::ZoomLevel::FullHeight;
        // Half a second of zoom in reaches the waist framing, a second the head.
        const int holdFrames = round.zoom == ZoomData::ZoomLevel::Head ? 64 : 30;
        engine::HoldOn(*_script, RectOf(zoomIn ? zoomView.ZoomInButton().Get() : zoomView.ZoomOutButton().Get()), holdFrames);
        co_await Frames(holdFrames + 70);
        engine::TapOn(*_script, RectOf(zoomView.CompleteButton().Get()));
        co_await zoom;

        // The background stage: a wrong colour first, a swipe to the right one, then DONE.
        co_await Frames(2);
        engine::Task<BackgroundResult> background = _background->StartBackgroundService(_backdrop, reference);
        co_await Frames(40);
        BackgroundView& backgroundView = *_background->View();
        const int wrong = [&] {
            for (std::size_t i = 0; i < _palette->entries.size(); ++i) {
                if (_palette->entries[i].name == round.wrongBackdrop) return static_cast<int>(i);
            }
            return 0;
        }();
        engine::TapOn(*_script, RectOf(backgroundView.ColorElements()[static_cast<std::size_t>(wrong)].Get()));
        co_await Frames(62);
        const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
        const float from = round.swipe > 0 ? 0.75f : 0.25f;
        _script->Drag({w * from, h * 0.55f}, {w * (from - 0.4f * static_cast<float>(round.swipe)), h * 0.55f}, 12);
        for (int i = 0; i < 60 && backgroundView.CurrentTutorialState() != TutorialState::Done; ++i) co_await engine::NextFrame();
        co_await Frames(50);
        engine::TapOn(*_script, RectOf(backgroundView.CompleteButton().Get()));
        co_await background;

        // The next level starts from the rest framing and the initial backdrop.
        co_await Frames(40);
        _rig->ResetPosition();
        _backdrop->ResetToDefault();
        ++_rounds;
    }
}

CameraStagesScene::~CameraStagesScene() {
    if (world) world->Driver({});
}

std::unique_ptr<CameraStagesScene> BuildCameraStagesShowcase(SceneContext& context) {
    auto value = std::make_unique<CameraStagesScene>();
    value->scopedStore = std::make_unique<engine::ScopedCurrentStore>(value->store);
    value->servicesStore.emplace(context.world.Services(), value->store);
    // The zoom stage plays without its tutorial (the script zooms straight to the framing); the
    // background stage shows its tutorial in the first three rounds.
    value->store.SetInt("ZoomService_showedtutorialsCount", 3);
    value->art = std::make_unique<GameArt>();
    engine::Scene& scene = context.world.GetScene();
    engine::Compose ui(scene);
    engine::Compose templates(context.world.Templates());

    // The screens live in a portrait column centred on the canvas, as in the game.
    engine::RectTransform* canvasRoot = &ui.Canvas("Canvas")->Root();
    engine::RectTransform* root = PortraitColumn(ui, canvasRoot, "Screens");
    ui.Object<engine::EventSystem>("EventSystem");
    ScreenContext screens{context.world, ui, templates, root, context.contentDir, context.assetsDir, *value->art};
    value->stages = BuildCameraStages(screens);

    // The studio: lights on the model standing at the origin, facing the camera.
    engine::StudioLightSet::Default({0.0f, 1.1f, 0.0f}).Build(scene);
    value->casting = std::make_unique<CastingContent>(LoadCastingContent(context.contentDir, context.world.Templates()));
    ShootingModel* model = engine::Instantiate(*value->casting->roster.AllModels()[1]);
    model->GetTransform().Position({0.0f, 0.0f, 0.0f});
    model->GetTransform().Rotation(engine::AngleAxis(180.0f, {0.0f, 1.0f, 0.0f}));
    value->model = model;

    // The rig, resting at framing 0; it leaves the reference layer out.
    engine::Camera* camera = ui.Camera("Main Camera", nullptr, value->stages.restPosition, value->stages.restRotation,
                                       {._fieldOfView = 36.0f, ._nearClipPlane = 0.1f, ._farClipPlane = 60.0f,
                                        ._backgroundColor = kBackdropColor, ._cullingMask = ScreenCullingMask()});
    auto* smoothing = engine::Add<Stagecraft::Common::SmoothDampTransform>(camera);
    auto* capture = engine::Add<Stagecraft::Common::CameraScrenCapture>(camera);
    value->rig = engine::Add<MainCamera>(camera, {._camera = camera,
                                                  ._smoothDamp = smoothing,
                                                  ._cameraScrenCapture = capture});

    // The photograph service only freezes the reference copy in the round's pose here.
    engine::SceneObject* photographObject = ui.Object("PhotographService");
    photographObject->SetActive(false);
    auto* photograph = photographObject->AddComponent<PhotographService>();

    // The reference picture, shown large after each shot, over the whole screen.
    engine::RectTransform* preview = ui.Rect(canvasRoot, "ReferencePreview", Stretched());
    ui.Image(preview, "Dim", Stretched(), {._color = engine::Color(0.0f, 0.0f, 0.0f, 0.55f)});
    // The card fits 80 % of the canvas width and 62 % of its height, at the screen's aspect.
    const float width = static_cast<float>(std::max(1, context.screenWidth));
    const float height = static_cast<float>(std::max(1, context.screenHeight));
    const float scale = std::min(width / 1080.0f, height / 1920.0f);
    const float aspect = width / height;
    const float cardHeight = std::min(0.62f * height / scale, 0.8f * width / scale / aspect);
    const glm::vec2 card{cardHeight * aspect, cardHeight};
    engine::Image* frame = ui.Panel(preview, "Card", engine::Centered(card + glm::vec2(24.0f), {0.0f, -40.0f}), kTextColor, 22);
    engine::Image* picture = ui.Image(frame, "Picture", Stretched(12.0f), {._preserveAspect = true, ._raycastTarget = false});
    ui.Label(frame, "Caption", Anchored({0.5f, 1.0f}, {0.0f, 52.0f}, {700.0f, 64.0f}),
             value->art->Text("THE REFERENCE SHOT", kHintSize, kTextColor));
    preview->GetSceneObject()->SetActive(false);

    value->director = ui.Object<CameraStagesDirector>(
        "Director", nullptr,
        {value->stages.zoom, value->stages.background, value->stages.referenceShot, photograph, value->rig, value->model,
         value->stages.backdrop, preview->GetSceneObject(), picture});
    value->director->Play(&value->script, value->stages.palette.get(), value->casting.get());

    // The script drives the pointer.
    value->world = &context.world;
    engine::World* world = &context.world;
    engine::PointerScript* script = &value->script;
    world->GetInput().Listen(engine::InputSource::Script);
    world->Driver([world, script] { script->Play(world->GetInput(), engine::Time::UnscaledDeltaTime()); });
    return value;
}

namespace {

SceneRegistration registration{"camera-stages", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    return BuildCameraStagesShowcase(context);
}};

}  // namespace
}  // namespace Corvane::Covertake::App
