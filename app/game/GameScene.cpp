// The composition root of the game scene (see GameScene.h), in build order: the canvas and its
// column; the camera stages (backdrop, zoom, background, reference shot); the casting and finishing
// stages; the rig and the set around the backdrop; the levels; the progress bar; the boss screens;
// the loop and the generator; the SDK glue.

#include "app/game/GameScene.h"

#include <future>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/compose/Compose.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/WindowPause.h"
#include "engine/core/Fields.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/CameraKick.h"
#include "game/art/Icon.h"
#include "game/art/Motion.h"
#include "game/art/Sounds.h"
#include "game/hud/StageElementTemplate.h"
#include "game/support/AttributionObject.h"
#include "game/support/PlayerPrefsMenu.h"
#include "game/support/SocialSdkWrapper.h"
#include "game/support/text.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Anchored;
using engine::Centered;
using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::Stretched;
using engine::UiArt;

constexpr engine::Alignment kLeft = engine::Alignment::MiddleLeft;
constexpr engine::Alignment kRight = engine::Alignment::MiddleRight;
constexpr float kFieldOfView = 36.0f;

// Switches the rig's camera off while a screen that covers the whole window shows (the boss briefing
// and verdict, and the retouch and text stages over their opaque backdrop): nothing of the set is
// seen then, so it is not drawn. A capture that has the camera drawing into its own target keeps it
// on, as that picture is seen (the retouch stage's photo is taken with its screen already up).
// Checked after each frame's updates, so the camera draws again in the very frame such a screen
// closes or a capture starts. (Camera::CopyFrom copies settings, not this switch, so cameras made
// from the rig's, like the retouch previews', are not affected.)
class DrawnWhenUncovered final : public engine::Component {
    using Screens = std::vector<engine::Ref<engine::SceneObject>>;
    ENGINE_FIELDS((Required, engine::Ref<engine::Camera>, _camera), (Required, Screens, _covering))

protected:
    void OnLateUpdate() override {
        bool covered = false;
        for (const auto& screen : _covering) covered = covered || screen->ActiveInHierarchy();
        const bool drawn = !covered || _camera->TargetTexture() != nullptr;
        if (_camera->Enabled() != drawn) _camera->Enabled(drawn);
    }
};

// The rig: the player's camera with its smoothing and capture, at the rest pose (framing 0), and the
// hack camera under it with the same settings, on only while a capture has the rig drawing off-screen.
void BuildRig(engine::Compose& ui, const CameraStages& camera, GameScene& scene) {
    const engine::Camera::Setup view{._fieldOfView = kFieldOfView, ._nearClipPlane = 0.1f, ._farClipPlane = 60.0f,
                                     ._backgroundColor = kBackdropColor, ._cullingMask = ScreenCullingMask()};
    engine::Camera* rigCamera = ui.Camera("Main Camera", nullptr, camera.restPosition, camera.restRotation, view);
    engine::Camera* hack = ui.Camera("Hack Camera", rigCamera, camera.restPosition, camera.restRotation, view);
    auto* smoothing = engine::Add<Stagecraft::Common::SmoothDampTransform>(rigCamera);
    auto* capture = engine::Add<Stagecraft::Common::CameraScrenCapture>(rigCamera, {._hackCamera = hack});
    scene.rig = engine::Add<MainCamera>(rigCamera, {._camera = rigCamera,
                                                    ._smoothDamp = smoothing,
                                                    ._cameraScrenCapture = capture});
    scene.hackCamera = hack;
    // The photograph's flash kicks the player's camera (after the capture, so the photo is still).
    PhotograpgView::Setup photograph = scene.casting.photographView->Settings();
    photograph._cameraKick = engine::Add<CameraKick>(rigCamera, {._camera = rigCamera});
    scene.casting.photographView->Configure(photograph);
}

// Lights and a little studio around the sweep the camera stages built.
void BuildSet(engine::Compose& ui, engine::Scene& live) {
    engine::StudioLightSet lights = engine::StudioLightSet::Default({0.0f, 1.1f, 0.0f});
    lights.lights[0].setup._range = 8.0f;
    lights.Build(live);
    auto metal = engine::Material::Create(engine::ShaderKind::Lit, Color(0.12f, 0.12f, 0.13f), "Stand");
    auto body = engine::Material::Create(engine::ShaderKind::Lit, Color(0.07f, 0.07f, 0.08f), "Softbox Body");
    auto diffuser = engine::Material::Create(engine::ShaderKind::Unlit, Color(0.98f, 0.97f, 0.94f), "Softbox");
    auto leg = engine::Mesh::Capsule(0.018f, 0.62f, 6, 1);
    for (float side : {-1.0f, 1.0f}) {
        // A light stand at each side: three splayed legs, a pole and, on a bracket, a softbox (a dark
        // box with a white diffuser on its front) turned down toward the model.
        const glm::vec3 base{side * 2.1f, 0.0f, 0.9f};
        engine::SceneObject* stand = ui.Object(side < 0 ? "Stand Left" : "Stand Right", nullptr, base);
        for (int i = 0; i < 3; ++i) {
            const float yaw = 120.0f * static_cast<float>(i) + 30.0f;
            engine::SceneObject* foot = ui.Object("Leg", &stand->GetTransform(), glm::vec3(0.0f), engine::AngleAxis(yaw, {0, 1, 0}));
            ui.Mesh(&foot->GetTransform(), "Tube", leg, metal, {0.0f, 0.27f, 0.18f}, engine::AngleAxis(-38.0f, {1, 0, 0}));
        }
        ui.Mesh(&stand->GetTransform(), "Pole", engine::Mesh::Capsule(0.022f, 1.5f, 6, 1), metal, {0.0f, 1.15f, 0.0f});
        const glm::vec3 headAt{0.0f, 1.95f, 0.0f};
        const glm::vec3 towardModel = glm::vec3(0.0f, 1.2f, 0.0f) - (base + headAt);
        engine::SceneObject* head = ui.Object("Head", &stand->GetTransform(), headAt, engine::LookRotation(towardModel));
        ui.Mesh(&head->GetTransform(), "Bracket", engine::Mesh::Box({0.08f, 0.08f, 0.2f}), metal, {0.0f, 0.0f, -0.16f});
        ui.Mesh(&head->GetTransform(), "Body", engine::Mesh::Box({0.78f, 0.96f, 0.22f}), body, {0.0f, 0.0f, 0.0f});
        ui.Mesh(&head->GetTransform(), "Diffuser", engine::Mesh::Box({0.7f, 0.88f, 0.02f}), diffuser, {0.0f, 0.0f, 0.115f});
    }
}

// The progress bar in the top band: level and money, the stage icons, the verdict bar and dial.
void BuildProgressBar(engine::Compose& ui, engine::Compose& templates, const GameArt& art, RectTransform* column,
                      GameScene& scene) {
    Image* hud = ui.Panel(column, "MainView", Anchored({0.5f, 1.0f}, {0.0f, -230.0f}, {1040.0f, 420.0f}), kPanelColor, 44);
    engine::Add<engine::UiTween>(hud, Motion::kEntrance);  // each level, as the briefing hands over
    engine::Label* level = ui.Label(hud, "Level", Anchored({0.0f, 1.0f}, {250.0f, -62.0f}, {420.0f, 80.0f}),
                                    art.Text("LEVEL 1", kMoneySize, kTextColor, kLeft));
    // The money stands left of the gear (the pause button at the band's right edge).
    RectTransform* money = ui.Rect(hud, "Money", Anchored({1.0f, 1.0f}, {-330.0f, -62.0f}, {380.0f, 80.0f}));
    ui.Image(money, "Coin", Anchored({1.0f, 0.5f}, {-30.0f, 0.0f}, {60.0f, 60.0f}), {._picture = UiArt::Disc(64), ._color = kMoneyColor});
    ui.Image(money, "CoinMark", Anchored({1.0f, 0.5f}, {-30.0f, 0.0f}, {38.0f, 38.0f}),
             {._picture = IconPicture(Icon::Coin, 44), ._color = Color(0.45f, 0.30f, 0.05f, 1.0f)});
    engine::Label* moneyText = ui.Label(money, "MoneyText", Anchored({0.0f, 0.5f}, {145.0f, 0.0f}, {290.0f, 80.0f}),
                                        art.Text("0", kMoneySize - 6.0f, kMoneyColor, kRight));
    auto* icons = ui.Row(hud, "Icons", Centered({980.0f, 160.0f}, {0.0f, 10.0f}),
                         {._spacing = 22.0f, ._childAlignment = engine::Alignment::MiddleCenter});
    RectTransform* progress = ui.Rect(hud, "ProgressBar", Anchored({0.5f, 0.0f}, {0.0f, 72.0f}, {940.0f, 110.0f}));
    const Color track(0.10f, 0.11f, 0.16f, 1.0f);
    ui.Panel(progress, "Track", Anchored({0.0f, 0.5f}, {380.0f, 0.0f}, {740.0f, 40.0f}), track, 20);
    Image::Setup fillLook{._picture = UiArt::RoundedRect(16), ._color = kSuccessColor, ._type = Image::Type::Filled,
                          ._border = UiArt::RoundedBorder(16), ._fillMethod = Image::FillMethod::Horizontal,
                          ._fillOrigin = Image::FillOrigin::Left, ._fillAmount = 0.0f};
    Image* fill = ui.Image(progress, "Fill", Anchored({0.0f, 0.5f}, {380.0f, 0.0f}, {732.0f, 32.0f}), fillLook);
    Image* dial = ui.Image(progress, "Dial", Anchored({1.0f, 0.5f}, {-55.0f, 0.0f}, {110.0f, 110.0f}), {._picture = UiArt::Disc(110), ._color = track});
    Image* circle = ui.Image(dial, "Circle", Centered({110.0f, 110.0f}),
                             {._picture = UiArt::Ring(110, 11), ._color = kSuccessColor, ._type = Image::Type::Filled,
                              ._fillMethod = Image::FillMethod::Radial360, ._fillOrigin = Image::FillOrigin::Top, ._fillAmount = 0.0f});
    engine::Label* percent = ui.Label(dial, "Percent", Centered({100.0f, 60.0f}), art.Text("0", kCaptionSize + 6.0f));
    // The reason a stage went wrong, for a moment just under the band (its lower third names the
    // stage in progress): a red pill.
    Image* reason = ui.Panel(hud, "Reason", Anchored({0.5f, 0.0f}, {0.0f, -52.0f}, {620.0f, 76.0f}), kWrongColor, 38);
    reason->RaycastTarget(false);
    engine::Label* reasonText = ui.Label(reason, "Text", Stretched(), art.Text("", kHintSize, kTextColor));
    reasonText->RaycastTarget(false);
    reason->GetSceneObject()->SetActive(false);
    StageElement* element = BuildStageElementTemplate(templates);
    scene.mainView = engine::Add<MainView>(
        hud, {._stageElementPrefab = element,
              ._contentTransform = &icons->GetTransform(),
              ._levelIndex = level,
              ._playerMoney = moneyText,
              ._progressBar = progress->GetSceneObject(),
              ._progressText = percent,
              ._progressImage = fill,
              ._progreesCircleImage = circle,
              ._reasonLine = reason->GetSceneObject(),
              ._reasonText = reasonText});
    progress->GetSceneObject()->SetActive(false);
    // The bar starts active, so the view is created before the loop first fills it (the loop hides
    // it during each briefing); a view created later would forget the icons made while inactive.
}

// The lower third of the top band names the stage in progress and says in one line what to do.
void BuildStageCaptions(engine::Compose& ui, const GameArt& art, GameScene& scene) {
    struct Caption {
        engine::Ref<ServiceBase> stage;
        const char* name;
        const char* instruction;
    };
    const Caption captions[] = {
        {scene.casting.characterSelection.Get(), "CASTING", "Pick the model"},
        {scene.camera.zoom.Get(), "FRAMING", "Match the framing"},
        {scene.casting.photograph.Get(), "PHOTO", "Tap when the pose matches"},
        {scene.camera.background.Get(), "BACKDROP", "Pick the backdrop"},
        {scene.finishing.retouch.Get(), "RETOUCH", "Pick the look"},
        {scene.finishing.text.Get(), "COVER", "Make the cover"},
    };
    const engine::Component* hud = scene.mainView.Get();
    for (const Caption& caption : captions) {
        RectTransform* line = ui.Rect(hud, std::string("Caption ") + caption.name, Anchored({0.5f, 0.0f}, {0.0f, 70.0f}, {980.0f, 110.0f}));
        ui.Label(line, "Stage", Anchored({0.5f, 1.0f}, {0.0f, -18.0f}, {980.0f, 36.0f}), art.Text(caption.name, kCaptionSize, kMutedTextColor));
        ui.Label(line, "Instruction", Anchored({0.5f, 0.0f}, {0.0f, 32.0f}, {980.0f, 56.0f}), art.Text(caption.instruction, kHintSize + 8.0f));
        scene.mainView->AddStageCaption(caption.stage, line->GetSceneObject());
    }
}

LevelNameLookups Lookups(const GameScene& scene) {
    int males = 0, females = 0;
    for (const auto& model : scene.casting.content->roster.AllModels()) (model->IsMale() ? males : females) += 1;
    return {
        .pose = [&scene](std::string_view name) { return scene.casting.content->FindPose(name); },
        .backdrop = [&scene](std::string_view name) -> engine::Ref<BackgroundModel> {
            const BackdropEntry* entry = scene.camera.palette->Find(std::string(name));
            return entry ? entry->model : nullptr;
        },
        .effect = [&scene](std::string_view name) -> engine::Ref<Stagecraft::Common::CameraScrenCapture> {
            for (const auto& [effectName, effect] : scene.finishing.effects) {
                if (effectName == name) return effect;
            }
            return nullptr;
        },
        .rosterMales = males,
        .rosterFemales = females,
    };
}

}  // namespace

std::unique_ptr<GameScene> BuildGameScene(SceneContext& context) {
    // The art that is pure CPU work starts on loading threads now and is ready by the time the builder
    // reaches the screens that show it (the cover texts and the briefing's portrait, a few milliseconds
    // each; the verdict's portraits are painted after the first frame, see BossScreens.h).
    std::future<DrawnCoverTexts> coverTexts = DrawCoverTextsInBackground(context.contentDir);
    std::future<std::vector<BossPortraitPixels>> portraits = PaintBriefingInBackground();
    // The sounds decode on a loading thread meanwhile; the world's audio gets them at the end.
    std::future<engine::SoundBank> sounds = std::async(std::launch::async, [file = context.contentDir / "sounds.json",
                                                                            root = context.assetsDir] {
        return engine::SoundBank::Load(file, root);
    });
    auto scene = std::make_unique<GameScene>();
    scene->art = std::make_unique<GameArt>();
    scene->save = &engine::StoreOf(context.world.Services(), "The player's progress");
    scene->playerData = std::make_unique<PlayerData>(*scene->save);
    engine::Compose ui(context.world.GetScene());
    engine::Compose templates(context.world.Templates());

    // ---- The canvas, its event system and the portrait column --------------------------------------
    scene->canvas = ui.Canvas("Canvas");
    RectTransform* root = &scene->canvas->Root();
    engine::EventSystem* events = ui.Object<engine::EventSystem>("EventSystem");
    // Every control that takes a click answers with the tap sound.
    events->Clicked.Add([](engine::SceneObject& target) {
        if (target.GetComponent<engine::Button>()) engine::PlaySound(Sounds::kTap);
    });
    RectTransform* column = PortraitColumn(ui, root, "Screens");
    scene->column = column;
    ScreenContext screens{context.world, ui, templates, column, context.contentDir, context.assetsDir, *scene->art};

    // ---- The stages ------------------------------------------------------------------------------------
    scene->camera = BuildCameraStages(screens);
    scene->casting = BuildCastingStages(screens);
    scene->finishing = BuildFinishingStages(screens, std::move(coverTexts));
    BuildRig(ui, scene->camera, *scene);
    BuildSet(ui, context.world.GetScene());

    // ---- The levels -----------------------------------------------------------------------------------
    scene->levels = LoadLevels(context.contentDir / "levels.json", Lookups(*scene));

    // ---- The progress bar and the boss screens (above the stage screens) -------------------------------
    BuildProgressBar(ui, templates, *scene->art, column, *scene);
    BuildStageCaptions(ui, *scene->art, *scene);
    scene->boss = BuildBossScreens(screens, root, BuildStageElementTemplate(templates), std::move(portraits));

    ui.Object<DrawnWhenUncovered>("DrawnWhenUncovered", nullptr,
                                  {scene->rig->Camera(),
                                   {scene->boss.bossStart->GetSceneObject(), scene->boss.bossEnd->GetSceneObject(),
                                    scene->finishing.retouch->GetSceneObject(), scene->finishing.text->GetSceneObject()}});

    // ---- The covers folder ------------------------------------------------------------------------------
    if (context.keepCovers && !context.dataDir.empty()) scene->covers = std::make_shared<CoverArchive>(context.dataDir / "covers");
    scene->coverKeeper = ui.Object<CoverKeeper>("CoverKeeper", nullptr, {scene->covers});
    scene->gallery = BuildGalleryScreen(screens, root, scene->covers);
    AddCoversButton(screens, scene->boss, scene->gallery);

    // ---- The loop and the generator ---------------------------------------------------------------------
    scene->generator = ui.Object<RandomLevelDataGenerator>(
        "RandomLevelDataGenerator", nullptr,
        {scene->casting.characterSelection, scene->camera.zoom, scene->casting.photograph, scene->camera.background,
         scene->finishing.retouch, scene->levels.leftOut.get()});
    scene->game = ui.Object<GameService>(
        "GameService", nullptr,
        {scene->generator, scene->playerData.get(), scene->rig, scene->levels.Levels(), scene->mainView, scene->camera.backdrop,
         scene->boss.bossStart, scene->casting.characterSelection, scene->camera.referenceShot, scene->camera.zoom,
         scene->camera.background, scene->casting.photograph, scene->finishing.retouch, scene->finishing.text,
         scene->boss.bossEnd, scene->coverKeeper});

    // ---- The SDK glue and the debug scripts --------------------------------------------------------------
    engine::SceneObject* sdk = ui.Object("Sdk");
    sdk->AddComponent<Quillrun::SocialSdkWrapper>();
    sdk->AddComponent<Quillrun::AttributionObject>();
    sdk->AddComponent<Quillrun::PlayerPrefsMenu>();
    sdk->AddComponent<Quillrun::text>();

    // ---- The pause overlay, above everything -----------------------------------------------------------
    scene->pause = BuildPauseOverlay(screens, root, column, scene->coverKeeper.Get());
    engine::OnWindowPause([menu = scene->pause->menu](bool hidden) {
        if (hidden && menu) menu->Open();
    });

    engine::CheckReferences(context.world.GetScene());
    engine::CheckReferences(context.world.Templates());
    context.world.System<engine::Audio>().Sounds(std::make_shared<const engine::SoundBank>(sounds.get()));
    return scene;
}

GameScene::~GameScene() { engine::OnWindowPause({}); }

void GameScene::FocusLost() {
    if (pause && pause->menu) pause->menu->Open();
}

void GameScene::FullscreenSwitched(bool on) {
    if (!pause || !pause->menu || pause->menu->FullscreenOn() == on) return;
    pause->menu->FullscreenOn(on);
    save->SetInt(kFullscreenKey, on ? 1 : 0);
}

SceneValue::Requests GameScene::TakeRequests() {
    Requests requests;
    if (!pause) return requests;
    requests.quit = std::exchange(pause->quitRequested, false);
    requests.restart = std::exchange(pause->restartRequested, false);
    if (pause->menu) requests.fullscreen = pause->menu->FullscreenOn();
    return requests;
}

namespace {

SceneRegistration registration{"game", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    return BuildGameScene(context);
}};

}  // namespace
}  // namespace Corvane::Covertake::App
