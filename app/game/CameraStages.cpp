#include "app/game/CameraStages.h"

#include "engine/compose/Compose.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/Icon.h"
#include "game/art/Motion.h"
#include "game/art/TutorialPointer.h"

namespace Corvane::Covertake::App {

using engine::Anchored;
using engine::Centered;
using engine::Stretched;

namespace {

// Centres of the control band's elements, in canvas units from the bottom centre of the screen (the
// band's controls stay centred on wide screens).
constexpr glm::vec2 kBottomCentre{0.5f, 0.0f};
constexpr glm::vec2 kZoomOutAt{-390.0f, 190.0f};
constexpr glm::vec2 kZoomInAt{-210.0f, 190.0f};
constexpr glm::vec2 kZoomDoneAt{250.0f, 190.0f};
constexpr float kColorRowY = 256.0f;
constexpr float kColorNameY = 166.0f;  // the picked colour's name, between the row and DONE
constexpr float kColorButtonSize = 104.0f;
constexpr float kColorSpacing = 34.0f;
constexpr glm::vec2 kBackgroundDoneAt{0.0f, 88.0f};

// A screen stretched over the canvas: the service's object and, under it, the view's.
engine::RectTransform* ScreenRoot(engine::Compose& ui, const engine::Component* parent, std::string name) {
    return ui.Rect(parent, std::move(name), Stretched());
}

// A tutorial hand aimed at `target` at build time, hidden until its hint array shows it.
TutorialPointer* HandOn(const GameArt& art, engine::Compose& ui, const engine::Component* parent, std::string name,
                        engine::RectTransform& target) {
    TutorialPointer* hand = art.Pointer(ui, parent, std::move(name));
    hand->PointAt(&target);
    hand->GetSceneObject()->SetActive(false);
    return hand;
}

// The colour button template: a white disc (the button, tinted when pressed or locked), the swatch
// inside it and the tutorial hand that points at the button.
ColorElement* BuildColorElementTemplate(const GameArt& art, engine::Compose& templates) {
    const int size = static_cast<int>(kColorButtonSize);
    engine::Button* button = templates.Button(nullptr, "ColorElement", Centered({kColorButtonSize, kColorButtonSize}),
                                              {._picture = engine::UiArt::Disc(size), ._color = kTextColor},
                                              {._disabledTint = engine::Color(1.0f, 1.0f, 1.0f, 0.4f)});
    engine::Image* swatch = templates.Image(button, "Swatch", Centered({kColorButtonSize - 16.0f, kColorButtonSize - 16.0f}),
                                            {._picture = engine::UiArt::Disc(size), ._raycastTarget = false});
    auto& rect = static_cast<engine::RectTransform&>(button->GetTransform());
    TutorialPointer* hand = HandOn(art, templates, button, "TutorialHand", rect);
    return engine::Add<ColorElement>(button, {._button = button,
                                              ._mainImage = swatch,
                                              ._tutorialHand = hand->GetSceneObject()});
}

engine::Label* TutorialLine(const GameArt& art, engine::Compose& ui, const engine::Component* parent, std::string name,
                            const std::string& text, float y) {
    engine::Label* label = ui.Label(parent, std::move(name), Anchored({0.5f, 0.0f}, {0.0f, y}, {1000.0f, 48.0f}),
                                    art.Text(text, kCaptionSize, kMoneyColor));
    label->GetSceneObject()->SetActive(false);
    return label;
}

engine::RectTransform& RectOf(const engine::Component* component) {
    return static_cast<engine::RectTransform&>(component->GetTransform());
}

}  // namespace

std::uint32_t ScreenCullingMask() {
    return engine::Layers::kEverything & ~engine::Layers::Mask(ReferenceLayer());
}

int ReferenceLayer() {
    int layer = engine::Layers::NameToLayer(kReferenceLayerName);
    if (layer < 0) {
        engine::Layers::Define(kReferenceLayerSlot, kReferenceLayerName);
        layer = kReferenceLayerSlot;
    }
    return layer;
}

CameraStages BuildCameraStages(ScreenContext& context) {
    CameraStages stages;
    const GameArt& art = context.art;
    engine::Compose& ui = context.ui;
    stages.palette = LoadBackdropPalette(context.contentDir / "backdrops.json");
    stages.framings = LoadZoomFramings(context.contentDir / "framings.json");
    stages.referenceLayer = ReferenceLayer();
    stages.restPosition = stages.framings.framings[0].position;
    stages.restRotation = stages.framings.framings[0].rotation;

    // ---- The backdrop: the studio sweep behind the model, in the initial colour ----------------------
    engine::MeshRenderer* sweep = ui.Mesh(nullptr, "Backdrop", engine::Mesh::StudioSweep(28.0f, 14.0f, 12.0f, 2.6f, 8),
                                          stages.palette->initialMaterial, {0.0f, 0.0f, 1.0f});
    stages.backdrop = engine::Add<BG>(sweep, {._meshRenderer = sweep});

    // ---- The zoom framings --------------------------------------------------------------------------
    engine::SceneObject* points = ui.Object("ZoomPoints");
    std::vector<engine::Ref<engine::Transform>> zoomPoints;
    for (const ZoomFraming& framing : stages.framings.framings) {
        engine::SceneObject* point = ui.Object("ZoomPoint " + framing.name, &points->GetTransform(), framing.position, framing.rotation);
        zoomPoints.emplace_back(&point->GetTransform());
    }

    // ---- The zoom stage -------------------------------------------------------------------------------
    engine::RectTransform* zoomRoot = ScreenRoot(ui, context.canvasRoot, "ZoomService");
    engine::RectTransform* zoomScreen = ScreenRoot(ui, zoomRoot, "ZoomView");
    engine::Add<engine::UiTween>(zoomScreen, Motion::kEntrance);
    art.ControlBand(ui, zoomScreen);
    ReferenceFrame* zoomReference = art.ReferenceCard(ui, zoomScreen);
    engine::Button* zoomOut = art.RoundButton(ui, zoomScreen, "ZoomOut", Anchored(kBottomCentre, kZoomOutAt, {}), Icon::ZoomOut);
    engine::Button* zoomIn = art.RoundButton(ui, zoomScreen, "ZoomIn", Anchored(kBottomCentre, kZoomInAt, {}), Icon::ZoomIn);
    auto* zoomOutTrigger = zoomOut->GetSceneObject()->AddComponent<engine::EventTrigger>();
    auto* zoomInTrigger = zoomIn->GetSceneObject()->AddComponent<engine::EventTrigger>();
    engine::Button* zoomDone = art.PrimaryButton(ui, zoomScreen, "Complete", Anchored(kBottomCentre, kZoomDoneAt, kPrimaryButtonSize), "DONE");
    engine::Add<engine::KeyShortcut>(zoomIn, {._keys = {engine::Key::Up, engine::Key::Plus}});
    engine::Add<engine::KeyShortcut>(zoomOut, {._keys = {engine::Key::Down, engine::Key::Minus}});
    engine::Add<engine::KeyShortcut>(zoomDone, {._keys = {engine::Key::Space, engine::Key::Enter}});
    engine::Label* zoomHoldLine = TutorialLine(art, ui, zoomScreen, "HoldHint", "Hold to zoom until it matches", kTutorialLineY);
    engine::Label* zoomDoneLine = TutorialLine(art, ui, zoomScreen, "DoneHint", "That's it! Tap DONE", kTutorialLineY);
    TutorialPointer* zoomHand = HandOn(art, ui, zoomScreen, "ZoomHand", RectOf(zoomIn));
    TutorialPointer* zoomDoneHand = HandOn(art, ui, zoomScreen, "DoneHand", RectOf(zoomDone));
    stages.zoomView = engine::Add<ZoomView>(
        zoomScreen, {._doneTutorials = {zoomDoneLine->GetSceneObject(), zoomDoneHand->GetSceneObject()},
                     ._completeButton = zoomDone,
                     ._inprogressTutorials = {zoomHoldLine->GetSceneObject(), zoomHand->GetSceneObject()},
                     ._zoomInTrigger = zoomInTrigger,
                     ._zoomIn = zoomIn,
                     ._zoomOutTrigger = zoomOutTrigger,
                     ._zoomOut = zoomOut,
                     ._referenceFrame = zoomReference,
                     ._zoomHand = zoomHand});
    stages.zoom = engine::Add<ZoomService>(zoomRoot, {._zoomView = stages.zoomView, ._zoomPoints = zoomPoints});
    stages.zoom->SetStandartIcon(IconPicture(Icon::Magnifier, 96));
    zoomRoot->GetSceneObject()->SetActive(false);

    // ---- The background stage ---------------------------------------------------------------------------
    engine::RectTransform* backgroundRoot = ScreenRoot(ui, context.canvasRoot, "BackgroundService");
    engine::RectTransform* backgroundScreen = ScreenRoot(ui, backgroundRoot, "BackgroundView");
    engine::Add<engine::UiTween>(backgroundScreen, Motion::kEntrance);
    // Swipes anywhere behind the controls; Left and Right swipe a third of the width.
    engine::Image* swipeArea = ui.Image(backgroundScreen, "SwipeArea", Stretched(), {._color = engine::Color(0.0f, 0.0f, 0.0f, 0.0f)});
    auto* swipeTrigger = swipeArea->GetSceneObject()->AddComponent<engine::EventTrigger>();
    engine::Add<engine::KeyShortcut>(swipeArea, {._keys = {engine::Key::Left}, ._swipe = {0.34f, 0.0f}});
    engine::Add<engine::KeyShortcut>(swipeArea, {._keys = {engine::Key::Right}, ._swipe = {-0.34f, 0.0f}});
    art.ControlBand(ui, backgroundScreen);
    ReferenceFrame* backgroundReference = art.ReferenceCard(ui, backgroundScreen);
    // DONE before the row, so the hands on the colour buttons draw over it.
    engine::Button* backgroundDone = art.PrimaryButton(ui, backgroundScreen, "Complete",
                                                       Anchored(kBottomCentre, kBackgroundDoneAt, kPrimaryButtonSize), "DONE");
    engine::Add<engine::KeyShortcut>(backgroundDone, {._keys = {engine::Key::Space, engine::Key::Enter}});
    auto* row = ui.Row(backgroundScreen, "ColorButtons", Anchored({0.5f, 0.0f}, {0.0f, kColorRowY}, {1040.0f, 160.0f}),
                       {._spacing = kColorSpacing, ._childAlignment = engine::Alignment::MiddleCenter});
    engine::Label* pickLine = TutorialLine(art, ui, backgroundScreen, "PickHint", "Tap or swipe to the matching colour", kTutorialLineY);
    engine::Label* pickedLine = TutorialLine(art, ui, backgroundScreen, "DoneHint", "Matched! Tap DONE", kTutorialLineY);
    TutorialPointer* backgroundDoneHand = HandOn(art, ui, backgroundScreen, "DoneHand", RectOf(backgroundDone));
    ColorElement* colorTemplate = BuildColorElementTemplate(art, context.templates);
    engine::Label* pickedName = ui.Label(backgroundScreen, "PickedName", Anchored({0.5f, 0.0f}, {0.0f, kColorNameY}, {800.0f, 40.0f}),
                                         art.Text("", kCaptionSize, kTextColor));
    // The wanted colour's name in a pill under the card.
    engine::Image* namePill = ui.Panel(backgroundReference, "NamePill", Anchored({0.5f, 0.0f}, {0.0f, -30.0f}, {240.0f, 44.0f}), kPanelColor, 22);
    namePill->RaycastTarget(false);
    engine::Label* targetName = ui.Label(namePill, "TargetName", Stretched(), art.Text("", kCaptionSize, kTextColor));
    stages.backgroundView = engine::Add<BackgroundView>(
        backgroundScreen, {._colorElementPrefab = colorTemplate,
                           ._completeTororials = {pickedLine->GetSceneObject(), backgroundDoneHand->GetSceneObject()},
                           ._completeButton = backgroundDone,
                           ._inprogressTutorials = {pickLine->GetSceneObject()},
                           ._parentColorButtons = &row->GetTransform(),
                           ._referenceFrame = backgroundReference,
                           ._swipeArea = swipeTrigger,
                           ._pickedName = pickedName,
                           ._targetName = targetName});
    stages.background = engine::Add<BackgroundService>(backgroundRoot, {._backgrounds = stages.palette->Models(),
                                                                        ._backgroundView = stages.backgroundView});
    stages.background->SetStandartIcon(IconPicture(Icon::Palette, 96));
    backgroundRoot->GetSceneObject()->SetActive(false);

    // ---- The reference shot: its own camera draws only the reference layer, off-screen -------------------
    const std::uint32_t referenceMask = engine::Layers::Mask(stages.referenceLayer);
    engine::SceneObject* shotRoot = ui.Object("ReferenceScreenshotService");
    engine::Camera* shotCamera = ui.Camera("ReferenceCamera", &shotRoot->GetTransform(), stages.restPosition, stages.restRotation,
                                           {._cullingMask = referenceMask});
    auto* shotCapture = engine::Add<Stagecraft::Common::CameraScrenCapture>(shotCamera);
    stages.referenceShot = engine::Add<ReferenceScreenshotService>(shotRoot, {._cameraScreenCapture = shotCapture,
                                                                              ._layerName = kReferenceLayerName,
                                                                              ._layerMask = referenceMask});
    stages.referenceCamera = shotCamera;
    shotRoot->SetActive(false);
    return stages;
}

}  // namespace Corvane::Covertake::App
