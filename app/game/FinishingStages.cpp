#include "app/game/FinishingStages.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/finishing/EffectView.h"
#include "game/finishing/OfferFlow.h"
#include "game/finishing/TextItemView.h"
#include "game/finishing/TutorialMarker.h"

namespace Corvane::Covertake::App {

using engine::Anchored;
using engine::Centered;
using engine::Color;
using engine::Stretched;
using engine::UiArt;

namespace {

constexpr float kPreviewHeight = 196.0f;
constexpr float kTextPanelHeight = 560.0f;

engine::RectTransform* RectOf(const engine::Component* element) {
    return engine::AsRectTransform(element->GetTransform());
}

float ScreenAspect() {
    return static_cast<float>(std::max(1, engine::Screen::Width())) / static_cast<float>(std::max(1, engine::Screen::Height()));
}

// Every print, preview and cover has the photo's portrait shape, whatever the window's.
float PhotoAspect() { return kPhotoAspect; }

// A stage screen: a 1080x1920 column centred on the canvas root, on the service's own object.
// It enters with the game's screen entrance (fade in, scale 0.94 to 1 over 0.25 s, easing out).
engine::RectTransform* StageObject(engine::Compose& ui, engine::RectTransform* canvasRoot, std::string name) {
    engine::RectTransform* screen = ui.Rect(canvasRoot, std::move(name), Centered({1080.0f, 1920.0f}));
    engine::Add<engine::UiTween>(screen, {._duration = 0.25f, ._fromScale = 0.94f, ._fromAlpha = 0.0f, ._ease = engine::Ease::OutCubic});
    return screen;
}

// Behind the retouch and the cover the set is put away: an opaque studio-dark wall over the whole
// window, the first thing the screen draws, and on it the photo as a blurred, dimmed still (the stage
// gives it its picture), so that the prints are seen against calm and the live model (cut by the
// bands) no longer competes with them. Both stand still: nothing redraws per frame. The still covers
// the window at the photo's aspect; it stays off until it has a picture.
engine::Image* SetPutAway(engine::Compose& ui, engine::RectTransform* screen) {
    const float width = std::max(1080.0f, 1920.0f * ScreenAspect()) + 8.0f;
    ui.Panel(screen, "SetPutAway", Centered({width, 1928.0f}), Color(0.09f, 0.10f, 0.14f, 1.0f), 0)->RaycastTarget(false);
    const glm::vec2 cover{std::max(width, 1928.0f * PhotoAspect()), std::max(1928.0f, width / PhotoAspect())};
    engine::Image* still = ui.Image(screen, "SetStill", Centered(cover), {._raycastTarget = false});
    still->Enabled(false);
    return still;
}

// A white-bordered card with a soft shadow that a ReferenceFrame sizes to its picture's aspect: the
// holder carries the frame, so resizing or hiding it takes the shadow and the border along.
ReferenceFrame* PhotoCard(engine::Compose& ui, const engine::Component* parent, std::string name,
                          const engine::RectPlacement& placement, float border, int radius, engine::Image** photoOut) {
    engine::RectTransform* holder = ui.Rect(parent, std::move(name), placement);
    engine::Image* shadow = ui.Panel(holder, "Shadow", Stretched(), Color(0.0f, 0.0f, 0.0f, 0.35f), radius + 2);
    shadow->GetRectTransform().AnchoredPosition({7.0f, -9.0f});
    shadow->RaycastTarget(false);
    engine::Image* frame = ui.Panel(holder, "Border", Stretched(), kTextColor, radius);
    frame->RaycastTarget(false);
    engine::Image* photo = ui.Image(holder, "Photo", Stretched(border),
                                    {._preserveAspect = true, ._raycastTarget = false});
    if (photoOut) *photoOut = photo;
    return engine::Add<ReferenceFrame>(holder, {._referenceImage = photo, ._parentReference = holder});
}

// A tutorial step: a marker that points `pointer` at `target`, with a caption under the stage hint.
engine::SceneObject* Marker(engine::Compose& ui, const GameArt& art, const engine::Component* parent, std::string name,
                            TutorialPointer* pointer, engine::RectTransform* target, const std::string& caption,
                            float captionY) {
    engine::RectTransform* marker = ui.Rect(parent, std::move(name), Stretched());
    if (!caption.empty()) {
        ui.Label(marker, "Caption", Anchored({0.5f, 0.0f}, {0.0f, captionY}, {1000.0f, 44.0f}),
                 art.Text(caption, kCaptionSize, kMoneyColor));
    }
    engine::Add<TutorialMarker>(marker, {._pointer = pointer, ._target = target});
    marker->GetSceneObject()->SetActive(false);
    return marker->GetSceneObject();
}

// Where a hint points on a primary button: a square at its right end, so the hand and the ring leave
// the label readable.
engine::RectTransform* HintSpot(engine::Compose& ui, engine::Button* button) {
    const float side = kPrimaryButtonSize.y;
    return ui.Rect(button, "HintSpot", Anchored({1.0f, 0.5f}, {-side * 0.5f - 10.0f, 0.0f}, {side, side}));
}

// ---- Retouch --------------------------------------------------------------------------------------

EffectView* PreviewTemplate(engine::Compose& templates, const GameArt& art, TutorialPointer* pointer, float height) {
    const float width = height * PhotoAspect();
    engine::Button* button = templates.Button(nullptr, "Preview", Centered({width, height}),
                                              {._picture = UiArt::RoundedRect(14), ._color = kTextColor,
                                               ._type = engine::Image::Type::Sliced, ._border = UiArt::RoundedBorder(14)},
                                              {._disabledTint = Color(1.0f, 1.0f, 1.0f, 0.4f)});
    engine::Add<PressSpring>(button, {._button = button});
    engine::Image* photo = templates.Image(button, "Photo", Stretched(6.0f),
                                           {._color = kTextColor, ._preserveAspect = true, ._raycastTarget = false});
    auto* frame = engine::Add<ReferenceFrame>(button, {._referenceImage = photo, ._parentReference = RectOf(button)});
    engine::SceneObject* hand = Marker(templates, art, button, "Hand", pointer, RectOf(button), "", 0.0f);
    auto* view = engine::Add<EffectView>(button, {._referenceView = frame,
                                                  ._buttonView = button,
                                                  ._handTutorial = hand});
    // A preview shows once its picture has come.
    button->GetSceneObject()->SetActive(false);
    return view;
}

void BuildRetouch(ScreenContext& context, FinishingStages& stages) {
    engine::Compose& ui = context.ui;
    const GameArt& art = context.art;
    engine::RectTransform* screen = StageObject(ui, context.canvasRoot, "RetouchService");
    engine::Image* retouchStill = SetPutAway(ui, screen);

    // The big print on the left of the set band, sized to the photo's aspect within its box. On a
    // landscape screen with room beside the column, the print and the card stand on either side of
    // it, clear of the model.
    const float aspect = PhotoAspect();
    const float side = ColumnSideRoom();
    const bool besideColumn = side >= kMinSideRoom;
    const float printWidth = besideColumn ? std::min(side - 80.0f, kMaxSideCardWidth) : std::min(540.0f, 740.0f * aspect);
    const glm::vec2 print{printWidth + 28.0f, printWidth / aspect + 28.0f};
    const float printX = besideColumn ? -40.0f - print.x * 0.5f : 60.0f + print.x * 0.5f;
    engine::RectTransform* printHolder = ui.Rect(screen, "Print", Anchored({0.0f, 1.0f}, {printX, -kTopBandHeight - 30.0f - print.y * 0.5f}, print));
    engine::Image* printShadow = ui.Panel(printHolder, "Shadow", Stretched(), Color(0.0f, 0.0f, 0.0f, 0.35f), 16);
    printShadow->GetRectTransform().AnchoredPosition({8.0f, -10.0f});
    printShadow->RaycastTarget(false);
    ui.Panel(printHolder, "Border", Stretched(), kTextColor, 14)->RaycastTarget(false);
    engine::Image* photo = ui.Image(printHolder, "Photo", Stretched(14.0f), {._preserveAspect = true, ._raycastTarget = false});
    // The photo as taken lies as a slightly turned print.
    printHolder->LocalRotation(engine::AngleAxis(2.0f, {0.0f, 0.0f, 1.0f}));

    // The card keeps its height when it takes the photo's aspect: in the column it grows leftward from
    // the right edge.
    const float cardHeight = besideColumn ? std::min(side - 80.0f, kMaxSideCardWidth) / aspect : std::min(533.0f, 400.0f / aspect);
    engine::RectPlacement card = Anchored({1.0f, 1.0f}, {besideColumn ? 40.0f : -40.0f, -kTopBandHeight - 70.0f},
                                          {cardHeight * PhotoAspect(), cardHeight});
    // Beside the column the card grows rightward, away from it.
    card.pivot = {besideColumn ? 0.0f : 1.0f, 1.0f};
    ReferenceFrame* reference = PhotoCard(ui, screen, "Reference", card, 10.0f, 18, nullptr);
    art.CardCaption(ui, reference, "TARGET");

    // The preview strip just above the control band; SetTutorialState brings it to the front. On a wide
    // screen the previews are wide too: the strip may reach past the column up to the window's edges,
    // and the previews shrink when even that is too narrow.
    const float canvasWidth = std::max(1080.0f, 1920.0f * ScreenAspect());
    const float count = static_cast<float>(std::max<std::size_t>(1, stages.effects.size()));
    const float room = canvasWidth - 60.0f - 28.0f - 10.0f * (count - 1.0f);
    const float previewHeight = std::min(kPreviewHeight, room / count / aspect);
    const float stripWidth = std::clamp(count * previewHeight * aspect + 10.0f * (count - 1.0f) + 40.0f, 1060.0f, canvasWidth - 40.0f);
    engine::Image* strip = ui.Panel(screen, "Previews", Anchored({0.5f, 0.0f}, {0.0f, kControlBandHeight + 20.0f + (previewHeight + 28.0f) * 0.5f},
                                                              {stripWidth, previewHeight + 28.0f}),
                                    kPanelColor, 28);
    engine::HorizontalLayoutGroup* row = ui.Row(strip, "Row", Stretched(14.0f),
                                                {._spacing = 10.0f, ._childAlignment = engine::Alignment::MiddleCenter});

    art.ControlBand(ui, screen);
    engine::Button* done = art.PrimaryButton(ui, screen, "Done", Anchored({0.5f, 0.0f}, {0.0f, 150.0f}, kPrimaryButtonSize), "DONE");
    engine::Add<engine::KeyShortcut>(done, {._keys = {engine::Key::Space, engine::Key::Enter}});

    TutorialPointer* pointer = art.Pointer(ui, context.canvasRoot, "RetouchPointer");
    engine::SceneObject* seek = Marker(ui, art, screen, "FindTheLook", pointer, engine::AsRectTransform(row->GetTransform()),
                                       "Tap the look that matches the TARGET", kTutorialLineY);
    // The hand of the preview itself points at it; this step only speaks.
    seek->GetComponent<TutorialMarker>()->Enabled(false);
    engine::SceneObject* finish = Marker(ui, art, screen, "TapDone", pointer, HintSpot(ui, done),
                                         "That's the one! Tap DONE", kTutorialLineY);

    EffectView* previewTemplate = PreviewTemplate(context.templates, art, pointer, previewHeight);
    std::vector<engine::Ref<Stagecraft::Common::CameraScrenCapture>> effectTemplates;
    for (const auto& [name, effect] : stages.effects) effectTemplates.push_back(effect);

    auto* service = engine::Add<RetouchService>(screen, {});
    service->Configure({._doneTutorials = {finish},
                        ._inProgressTutorials = {seek},
                        ._referenceFrame = reference,
                        ._prefabEffectView = previewTemplate,
                        ._horizontalLayout = engine::AsRectTransform(row->GetTransform()),
                        ._completeButton = done,
                        ._mainImage = photo,
                        ._prefabEffects = effectTemplates,
                        ._setStill = retouchStill});
    service->SetStandartIcon(IconPicture(Icon::MagicWand, 96));
    screen->GetSceneObject()->SetActive(false);

    stages.retouch = service;
    stages.retouchPhoto = photo;
    stages.retouchReference = reference;
    stages.previewRow = engine::AsRectTransform(row->GetTransform());
    stages.retouchDone = done;
    stages.retouchPointer = pointer;
}

// ---- Magazine text --------------------------------------------------------------------------------

// The centre of the first of `count` equal slots that an OfferFlow of `box` lays out (rows centred,
// from the top), from the box's centre.
glm::vec2 FirstFlowSlot(glm::vec2 slot, std::size_t count, glm::vec2 box, glm::vec2 spacing) {
    const float fit = std::floor((box.x + spacing.x) / (slot.x + spacing.x));
    const float perRow = std::clamp(static_cast<float>(count), 1.0f, std::max(fit, 1.0f));
    const float rowWidth = perRow * slot.x + (perRow - 1.0f) * spacing.x;
    return {-rowWidth * 0.5f + slot.x * 0.5f, box.y * 0.5f - slot.y * 0.5f};
}

engine::SceneObject* ItemTemplate(engine::Compose& templates, std::string name, glm::vec2 slot, glm::vec2 image) {
    engine::RectTransform* root = templates.Rect(nullptr, name + " Slot", Centered(slot));
    engine::Image* picture = templates.Image(root, std::move(name), Centered(image), {._preserveAspect = true});
    engine::Add<TextItemView>(picture, {._image = picture});
    return root->GetSceneObject();
}

void BuildText(ScreenContext& context, FinishingStages& stages) {
    engine::Compose& ui = context.ui;
    const GameArt& art = context.art;
    engine::RectTransform* screen = StageObject(ui, context.canvasRoot, "TextService");
    engine::Image* textStill = SetPutAway(ui, screen);

    // The cover in the middle of the set band; the placeholders of the automatic cover hang off its
    // frame (not the cover image: its children are the placed items).
    // A wide window has room beside the column: the cover stands there, 62 % of the height, so it
    // reads as a magazine.
    const bool besideColumn = ColumnSideRoom() >= kMinSideRoom;
    const float coverHeight = besideColumn ? std::min(1190.0f, (ColumnSideRoom() - 80.0f) / PhotoAspect())
                                           : 1920.0f - kTopBandHeight - kTextPanelHeight - 50.0f;
    const glm::vec2 coverSize{coverHeight * PhotoAspect(), coverHeight};
    engine::Image* coverImage = nullptr;
    ReferenceFrame* cover = PhotoCard(ui, screen, "Cover",
                                      besideColumn ? Anchored({1.0f, 0.5f}, {40.0f + coverSize.x * 0.5f, 0.0f}, coverSize)
                                                   : Anchored({0.5f, 1.0f}, {0.0f, -kTopBandHeight - 20.0f - coverHeight * 0.5f}, coverSize),
                                      10.0f, 12, &coverImage);
    coverImage->RaycastTarget(true);
    // The placement guides over the photo (the stage lays them out for the cover's size and shows the
    // ones for the item in hand while it is dragged): the masthead and foot bands, the two columns.
    engine::RectTransform* guides = ui.Rect(cover, "Guides", Stretched(10.0f));
    for (const char* name : {"Masthead", "Foot", "LeftColumn", "RightColumn"}) {
        ui.Panel(guides, name, Centered({8.0f, 8.0f}), Color(1.0f, 1.0f, 1.0f, 0.22f), 10)->RaycastTarget(false);
    }
    guides->GetSceneObject()->SetActive(false);
    const CoverTexts& texts = *stages.coverTexts;
    engine::RectTransform* titlePosition = ui.Rect(cover, "TitlePosition", Anchored(texts.titlePosition, {0.0f, 0.0f}, {8.0f, 8.0f}));
    std::vector<engine::Ref<engine::Transform>> placeholders;
    for (std::size_t i = 0; i < texts.placeholders.size(); ++i) {
        placeholders.emplace_back(ui.Rect(cover, "Placeholder " + std::to_string(i), Anchored(texts.placeholders[i], {0.0f, 0.0f}, {8.0f, 8.0f})));
    }

    // The taller control panel: hint, step caption, the offer rows and NEXT.
    engine::RectPlacement band = Anchored({0.5f, 0.0f}, {0.0f, (kTextPanelHeight - 48.0f) * 0.5f}, {0.0f, kTextPanelHeight + 48.0f});
    band.anchorMin = {0.0f, 0.0f};
    band.anchorMax = {1.0f, 0.0f};
    ui.Panel(screen, "ControlBand", band, kPanelColor, 48);
    constexpr glm::vec2 kOfferCentre{0.0f, 272.0f};
    constexpr glm::vec2 kOfferSize{1040.0f, 300.0f};
    constexpr glm::vec2 kOfferSpacing{12.0f, 10.0f};
    constexpr glm::vec2 kTitleSlot{470.0f, 124.0f};
    // A few lines at a time, in one row, big enough to read.
    constexpr glm::vec2 kSubtitleSlot{245.0f, 112.0f};
    constexpr int kTrayLines = 4;
    engine::RectTransform* offer = ui.Rect(screen, "Offer", Anchored({0.5f, 0.0f}, kOfferCentre, kOfferSize));
    engine::Add<OfferFlow>(offer, {._spacing = kOfferSpacing});
    engine::Button* next = art.PrimaryButton(ui, screen, "Next", Anchored({0.5f, 0.0f}, {0.0f, 76.0f}, kPrimaryButtonSize), "NEXT");
    engine::Add<engine::KeyShortcut>(next, {._keys = {engine::Key::Space, engine::Key::Enter}});

    TutorialPointer* pointer = art.Pointer(ui, context.canvasRoot, "TextPointer");
    const float captionY = kTextPanelHeight - 100.0f;
    // Where the hints point in the offer: the first item of the offered titles or lines, where the flow
    // lays it out (not a child of the offer, which the stage clears).
    auto firstItem = [&](std::string name, glm::vec2 slot, std::size_t count) {
        const glm::vec2 centre = FirstFlowSlot(slot, count, kOfferSize, kOfferSpacing) + kOfferCentre;
        return ui.Rect(screen, std::move(name), Anchored({0.5f, 0.0f}, centre, slot));
    };
    engine::RectTransform* firstTitle = firstItem("FirstTitle", kTitleSlot, texts.titles.size());
    engine::RectTransform* firstLine =
        firstItem("FirstLine", kSubtitleSlot, std::min<std::size_t>(texts.subtitles.size(), kTrayLines));
    std::vector<engine::Ref<engine::SceneObject>> tutorials = {
        Marker(ui, art, screen, "DragTitle", pointer, firstTitle, "Drag a title onto the cover", captionY),
        Marker(ui, art, screen, "DragLine", pointer, firstLine, "Now drag a cover line onto it", captionY),
        Marker(ui, art, screen, "OneMore", pointer, firstLine, "One more line", captionY),
        Marker(ui, art, screen, "TapNext", pointer, HintSpot(ui, next), "Looks great! Tap NEXT", captionY),
    };

    engine::SceneObject* titlePrefab = ItemTemplate(context.templates, "Title", kTitleSlot, {440.0f, 112.0f});
    engine::SceneObject* subtitlePrefab = ItemTemplate(context.templates, "Subtitle", kSubtitleSlot, {232.0f, 100.0f});

    auto* service = engine::Add<TextService>(screen, {});
    service->Configure({._subtitlePrefab = subtitlePrefab,
                        ._titlePrefab = titlePrefab,
                        ._titles = texts.TitlePictures(),
                        ._subtitles = texts.SubtitlePictures(),
                        ._horizontalLayout = offer,
                        ._referenceFrame = cover,
                        ._titlePosition = titlePosition,
                        ._placeholders = placeholders,
                        ._tutorials = tutorials,
                        ._nextStepButton = next,
                        ._trayLines = kTrayLines,
                        ._guides = guides,
                        ._setStill = textStill});
    service->SetStandartIcon(IconPicture(Icon::Text, 96));
    screen->GetSceneObject()->SetActive(false);

    stages.text = service;
    stages.coverFrame = cover;
    stages.offerRow = offer;
    stages.textNext = next;
    stages.textTutorials = tutorials;
    stages.textPointer = pointer;
}

}  // namespace

engine::Ref<Stagecraft::Common::CameraScrenCapture> FinishingStages::FindEffect(std::string_view name) const {
    for (const auto& [effectName, effect] : effects) {
        if (effectName == name) return effect;
    }
    return {};
}

std::future<DrawnCoverTexts> DrawCoverTextsInBackground(const std::filesystem::path& contentDir) {
    return std::async(std::launch::async, [file = contentDir / "cover-texts.json"] { return DrawCoverTexts(file); });
}

FinishingStages BuildFinishingStages(ScreenContext& context, std::future<DrawnCoverTexts> coverTexts) {
    FinishingStages stages;
    const std::vector<EffectDefinition> effects = LoadEffects(context.contentDir / "effects.json");
    const auto templates = BuildEffectTemplates(context.templates.GetScene(), effects);
    for (std::size_t i = 0; i < effects.size(); ++i) stages.effects.emplace_back(effects[i].name, templates[i]);
    stages.coverTexts = std::make_shared<CoverTexts>(
        coverTexts.valid() ? MakeCoverTexts(coverTexts.get()) : LoadCoverTexts(context.contentDir / "cover-texts.json"));

    BuildRetouch(context, stages);
    BuildText(context, stages);
    return stages;
}

}  // namespace Corvane::Covertake::App
