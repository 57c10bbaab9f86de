#include "app/game/CastingStages.h"

#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/Icon.h"

namespace Corvane::Covertake::App {

using engine::Anchored;
using engine::Centered;
using engine::Color;
using engine::RectPlacement;
using engine::Stretched;
using engine::UiArt;

namespace {

// Control band rows, in canvas units from the bottom of the screen.
constexpr float kButtonRow = 190.0f;
constexpr float kTapAnywhereRow = 44.0f;
// The middle of the set band (440 to 1500 from the top), from the screen's centre.
constexpr float kSetBandCentre = 960.0f - (kTopBandHeight + 1500.0f) * 0.5f;

const Color kMarkerColor = kSuccessColor;
// Screens enter fading in and growing to full size.
const engine::UiTween::Setup kScreenEntrance{._duration = 0.25f, ._fromScale = 0.94f, ._fromAlpha = 0.0f};

RectPlacement BottomCentre(glm::vec2 position, glm::vec2 size) { return Anchored({0.5f, 0.0f}, position, size); }

// A round blue button showing a glyph of the UI font (the arrows of the carousel).
engine::Button* ArrowButton(engine::Compose& ui, const GameArt& art, const engine::Component* parent,
                            std::string name, glm::vec2 position, const char* glyph) {
    engine::Button* button =
        ui.Button(parent, std::move(name), BottomCentre(position, {kRoundButtonSize, kRoundButtonSize}),
                  {._picture = UiArt::Disc(static_cast<int>(kRoundButtonSize)), ._color = kAccentColor},
                  {._disabledTint = Color(1.0f, 1.0f, 1.0f, 0.4f)});
    engine::Label* label = ui.Label(button, "Glyph", Stretched(), art.Text(glyph, 60.0f));
    label->RaycastTarget(false);
    engine::Add<PressSpring>(button, {._button = button});
    return button;
}

// A line of the control band that only a tutorial shows.
engine::SceneObject* TutorialLine(engine::Compose& ui, const GameArt& art, const engine::Component* parent,
                                  std::string name, const std::string& text) {
    engine::Label* label = ui.Label(parent, std::move(name), BottomCentre({0.0f, kTutorialLineY}, {1000.0f, 48.0f}),
                                    art.Text(text, kCaptionSize, kMoneyColor));
    label->RaycastTarget(false);
    label->GetSceneObject()->SetActive(false);
    return label->GetSceneObject();
}

// The card of the wanted gender at the top right of the set band, where later stages show their
// reference; its picture is set by the stage.
engine::Image* InstructionCard(engine::Compose& ui, const GameArt& art, const engine::Component* parent) {
    // As wide as the reference card of the later stages, with the same top right corner.
    constexpr glm::vec2 kCard{kReferenceCardWidth, 340.0f};
    const RectPlacement card = Anchored({1.0f, 1.0f}, {-40.0f - kCard.x * 0.5f, -kTopBandHeight - 60.0f - kCard.y * 0.5f}, kCard);
    engine::Image* shadow = ui.Panel(parent, "InstructionShadow", card, Color(0.0f, 0.0f, 0.0f, 0.35f), 20);
    shadow->GetRectTransform().AnchoredPosition(card.anchoredPosition + glm::vec2(6.0f, -8.0f));
    shadow->RaycastTarget(false);
    engine::Image* frame = ui.Panel(parent, "InstructionCard", card, kTextColor, 18);
    frame->RaycastTarget(false);
    art.CardCaption(ui, frame, "WANTED");
    engine::Image* disc = ui.Image(frame, "Badge", Centered({250.0f, 250.0f}),
                                   {._picture = UiArt::Disc(256), ._color = kAccentColor, ._raycastTarget = false});
    return ui.Image(disc, "Figure", Centered({190.0f, 190.0f}),
                    {._color = kTextColor, ._preserveAspect = true, ._raycastTarget = false});
}

struct SelectionScreen {
    CharacterSelectionView* view;
    engine::Button* previous;
    engine::Button* next;
    engine::Button* complete;
};

SelectionScreen BuildSelectionScreen(engine::Compose& ui, const GameArt& art, const engine::Component* screen) {
    art.ControlBand(ui, screen);
    engine::Image* instruction = InstructionCard(ui, art, screen);
    SelectionScreen built{};
    built.previous = ArrowButton(ui, art, screen, "Previous", {-390.0f, kButtonRow}, "\xE2\x97\x80");  // U+25C0
    built.next = ArrowButton(ui, art, screen, "Next", {-210.0f, kButtonRow}, "\xE2\x96\xB6");           // U+25B6
    built.complete = art.PrimaryButton(ui, screen, "Complete", BottomCentre({250.0f, kButtonRow}, kPrimaryButtonSize), "DONE");
    engine::Add<engine::KeyShortcut>(built.previous, {._keys = {engine::Key::Left}});
    engine::Add<engine::KeyShortcut>(built.next, {._keys = {engine::Key::Right}});
    engine::Add<engine::KeyShortcut>(built.complete, {._keys = {engine::Key::Space, engine::Key::Enter}});
    engine::SceneObject* nextHint = TutorialLine(ui, art, screen, "NextHint", "Tap \xE2\x96\xB6 to see the next model");
    engine::SceneObject* doneHint = TutorialLine(ui, art, screen, "DoneHint", "That's the one! Tap DONE");
    built.view = engine::Add<CharacterSelectionView>(
        screen, {._previousButton = built.previous,
                 ._nextTutorial = nextHint,
                 ._nextButton = built.next,
                 ._doneTutorials = {doneHint},
                 ._completeButton = built.complete,
                 ._instruction = instruction,
                 ._pointer = {}});
    return built;
}

struct PhotographScreen {
    PhotograpgView* view;
    std::vector<engine::Ref<engine::SceneObject>> markers;
};

// A white border of `width` units around the outside of `photo`'s rect.
void PrintBorder(engine::Compose& ui, const engine::Component* photo, float width) {
    auto edge = [&](const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size) {
        ui.Image(photo, name, RectPlacement{anchorMin, anchorMax, pivot, {0.0f, 0.0f}, size},
                 {._color = kTextColor, ._raycastTarget = false});
    };
    edge("Top", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {2.0f * width, width});
    edge("Bottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {2.0f * width, width * 2.6f});
    edge("Left", {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.5f}, {width, 0.0f});
    edge("Right", {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {width, 0.0f});
}

PhotographScreen BuildPhotographScreen(engine::Compose& ui, const GameArt& art, const engine::Component* screen) {
    PhotographScreen built{};
    // The shutter: a press anywhere on the screen, its panels included (the trigger on the screen
    // hears them all; the clear area behind them makes the empty set band a place to press too),
    // or Space or Enter.
    ui.Image(screen, "TapArea", Stretched(), {._color = Color(0.0f, 0.0f, 0.0f, 0.0f)});
    auto* shutterArea = screen->GetSceneObject()->AddComponent<engine::EventTrigger>();
    engine::Add<engine::KeyShortcut>(screen, {._keys = {engine::Key::Space, engine::Key::Enter}});
    // Markers lit while the pose is inside a window: a green frame around the set, a ring around the
    // shutter and a "NOW!" badge beside it.
    engine::RectTransform* frame = ui.Rect(screen, "PoseFrame", Stretched());
    frame->OffsetMin({0.0f, kControlBandHeight});
    frame->OffsetMax({0.0f, -kTopBandHeight});
    for (const auto& [name, min, max, pivot, size] :
         {std::tuple{"Top", glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(0.5f, 1.0f), glm::vec2(0, 14)},
          std::tuple{"Bottom", glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0.5f, 0.0f), glm::vec2(0, 14)},
          std::tuple{"Left", glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(0.0f, 0.5f), glm::vec2(14, 0)},
          std::tuple{"Right", glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(1.0f, 0.5f), glm::vec2(14, 0)}}) {
        ui.Image(frame, name, RectPlacement{min, max, pivot, {0.0f, 0.0f}, size},
                 {._color = kMarkerColor, ._raycastTarget = false});
    }

    ReferenceFrame* reference = art.ReferenceCard(ui, screen);
    art.ControlBand(ui, screen);
    engine::Image* ring = ui.Image(screen, "ShutterRing", BottomCentre({0.0f, kButtonRow}, {236.0f, 236.0f}),
                                   {._picture = UiArt::Ring(236, 16), ._color = kMarkerColor, ._raycastTarget = false});
    engine::Image* shutter = ui.Image(screen, "Shutter", BottomCentre({0.0f, kButtonRow}, {180.0f, 180.0f}),
                                      {._picture = UiArt::Disc(180), ._color = kTextColor, ._raycastTarget = false});
    ui.Image(shutter, "Glyph", Centered({96.0f, 96.0f}),
             {._picture = IconPicture(Icon::Camera, 112), ._color = kPanelColor, ._preserveAspect = true,
              ._raycastTarget = false});
    engine::Image* now = ui.Panel(screen, "NowBadge", BottomCentre({-330.0f, kButtonRow}, {230.0f, 100.0f}), kMarkerColor, 50);
    now->RaycastTarget(false);
    ui.Label(now, "Label", Stretched(), art.Text("NOW!", kButtonTextSize))->RaycastTarget(false);
    ui.Label(screen, "TapAnywhere", BottomCentre({0.0f, kTapAnywhereRow}, {800.0f, 44.0f}),
             art.Text("Tap anywhere", kCaptionSize, kMutedTextColor))
        ->RaycastTarget(false);
    for (engine::SceneObject* marker : {frame->GetSceneObject(), ring->GetSceneObject(), now->GetSceneObject()}) {
        marker->SetActive(false);
        built.markers.emplace_back(marker);
    }

    // The captured photo, a slightly turned print in the middle of the set band.
    engine::Image* print = ui.Image(screen, "Photo", Centered({506.0f, 900.0f}, {0.0f, kSetBandCentre + 30.0f}),
                                    {._raycastTarget = false});
    print->GetTransform().LocalRotation(engine::Euler(0.0f, 0.0f, -4.0f));
    PrintBorder(ui, print, 22.0f);
    // The print drops onto the set as it appears.
    engine::Add<engine::UiTween>(print, {._duration = 0.2f, ._fromScale = 1.12f, ._fromAlpha = 0.0f});
    print->GetSceneObject()->SetActive(false);

    // The flash covers everything, drawn last; transparent until the shutter.
    engine::Image* flash = ui.Image(screen, "Flash", Stretched(), {._color = Color(1.0f, 1.0f, 1.0f, 0.0f), ._raycastTarget = false});
    built.view = engine::Add<PhotograpgView>(screen, {._referenceFrame = reference,
                                                      ._flashImage = flash,
                                                      ._screenShootImage = print,
                                                      ._doneTutorials = built.markers,
                                                      ._shutterArea = shutterArea});
    return built;
}

}  // namespace

CastingStages BuildCastingStages(ScreenContext& context, const CarouselPlacement& carousel) {
    engine::Compose& ui = context.ui;
    const GameArt& art = context.art;
    CastingStages stages;
    stages.content = std::make_unique<CastingContent>(LoadCastingContent(context.contentDir, context.templates.GetScene()));

    // ---- The carousel on the set -------------------------------------------------------------------
    engine::SceneObject* selectorObject = ui.Object("CharacterSelector", nullptr, carousel.center);
    const engine::Transform* selectorTransform = &selectorObject->GetTransform();
    engine::SceneObject* center = ui.Object("Center", selectorTransform, {0.0f, 0.0f, 0.0f});
    engine::SceneObject* left = ui.Object("LeftStart", selectorTransform, {-carousel.sideOffset, 0.0f, 0.0f});
    engine::SceneObject* right = ui.Object("RightStart", selectorTransform, {carousel.sideOffset, 0.0f, 0.0f});
    CarouselEdges* edges = engine::Add<CarouselEdges>(
        selectorObject, {._center = &center->GetTransform(),
                         ._left = &left->GetTransform(),
                         ._right = &right->GetTransform()});
    stages.selector = engine::Add<CharacterSelector>(
        selectorObject, {._center = &center->GetTransform(),
                         ._leftStartPosition = &left->GetTransform(),
                         ._rightStartPosition = &right->GetTransform(),
                         ._edges = edges});

    // ---- Character selection ---------------------------------------------------------------------
    engine::RectTransform* selectionScreen = ui.Rect(context.canvasRoot, "CharacterSelectionService", Stretched());
    const SelectionScreen selection = BuildSelectionScreen(ui, art, selectionScreen);
    engine::Add<engine::UiTween>(selectionScreen, kScreenEntrance);
    stages.characterSelection = engine::Add<CharacterSelectionService>(
        selectionScreen, {._standartIcon = IconPicture(Icon::User, 96),
                          ._male = IconPicture(Icon::Male, 256),
                          ._female = IconPicture(Icon::Female, 256),
                          ._shootingModelsData = stages.content->roster,
                          ._characterSelectionView = selection.view,
                          ._characterSelector = stages.selector});
    stages.selectionView = selection.view;
    stages.previousButton = selection.previous;
    stages.nextButton = selection.next;
    stages.completeButton = selection.complete;
    selectionScreen->GetSceneObject()->SetActive(false);

    // ---- Photograph --------------------------------------------------------------------------------
    engine::RectTransform* photographScreen = ui.Rect(context.canvasRoot, "PhotographService", Stretched());
    const PhotographScreen photograph = BuildPhotographScreen(ui, art, photographScreen);
    engine::Add<engine::UiTween>(photographScreen, kScreenEntrance);
    stages.photograph = engine::Add<PhotographService>(
        photographScreen, {._standartIcon = IconPicture(Icon::Camera, 96),
                           ._photograpgView = photograph.view,
                           ._possibleAnimationsData = stages.content->Poses()});
    stages.photographView = photograph.view;
    stages.poseMarkers = photograph.markers;
    photographScreen->GetSceneObject()->SetActive(false);

    // The tutorial pointer draws above both screens.
    TutorialPointer* pointer = art.Pointer(ui, context.canvasRoot, "SelectionPointer");
    stages.selectionPointer = pointer;
    stages.selectionView->Configure([&] {
        CharacterSelectionView::Setup setup = stages.selectionView->Settings();
        setup._pointer = pointer;
        return setup;
    }());
    return stages;
}

}  // namespace Corvane::Covertake::App
