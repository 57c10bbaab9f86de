#include "app/game/GameArt.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/Motion.h"
#include "game/art/PressSpring.h"

namespace Corvane::Covertake::App {

using engine::Anchored;
using engine::Centered;
using engine::Stretched;
using engine::UiArt;

float ColumnSideRoom() {
    if (engine::Screen::Width() <= 0 || engine::Screen::Height() <= 0) return 0.0f;
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    return std::max(0.0f, (1920.0f * aspect - 1080.0f) * 0.5f);
}

engine::RectTransform* PortraitColumn(engine::Compose& ui, const engine::Component* parent, std::string name) {
    engine::RectPlacement placement;
    placement.anchorMin = {0.5f, 0.0f};
    placement.anchorMax = {0.5f, 1.0f};
    placement.sizeDelta = {1080.0f, 0.0f};
    return ui.Rect(parent, std::move(name), placement);
}

GameArt::GameArt() : _bold(engine::Fonts::Bold()), _regular(engine::Fonts::Regular()) {}

engine::Label::Setup GameArt::Text(std::string text, float size, engine::Color color, engine::Alignment alignment) const {
    return {._text = std::move(text), ._font = _bold, ._fontSize = size, ._color = color, ._alignment = alignment,
            ._wrap = false};
}

engine::Image* GameArt::ControlBand(engine::Compose& ui, const engine::Component* parent) const {
    // Taller than the band by the corner radius, so only the top corners show their rounding.
    constexpr int kRadius = 48;
    engine::RectPlacement placement = Anchored({0.5f, 0.0f}, {0.0f, (kControlBandHeight - kRadius) * 0.5f},
                                               {1080.0f, kControlBandHeight + kRadius});
    placement.anchorMin = {0.0f, 0.0f};
    placement.anchorMax = {1.0f, 0.0f};
    placement.sizeDelta = {0.0f, kControlBandHeight + kRadius};
    placement.anchoredPosition = {0.0f, (kControlBandHeight - kRadius) * 0.5f};
    return ui.Panel(parent, "ControlBand", placement, kPanelColor, kRadius);
}

engine::Button* GameArt::PrimaryButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                                       const engine::RectPlacement& placement, const std::string& label) const {
    return PillButton(ui, parent, std::move(name), placement, label, kSuccessColor);
}

engine::Button* GameArt::SecondaryButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                                         const engine::RectPlacement& placement, const std::string& label) const {
    return PillButton(ui, parent, std::move(name), placement, label, kAccentColor);
}

engine::Button* GameArt::PillButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                                    const engine::RectPlacement& placement, const std::string& label, engine::Color color) const {
    const int radius = static_cast<int>(placement.sizeDelta.y * 0.5f);
    engine::Button* button = ui.Button(parent, std::move(name), placement,
                                       {._picture = UiArt::RoundedRect(radius), ._color = color,
                                        ._type = engine::Image::Type::Sliced, ._border = UiArt::RoundedBorder(radius)},
                                       {._disabledTint = engine::Color(1.0f, 1.0f, 1.0f, 0.4f)});
    ui.Label(button, "Label", Stretched(), Text(label, kButtonTextSize));
    engine::Add<PressSpring>(button, {._button = button});
    return button;
}

engine::Button* GameArt::RoundButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                                     const engine::RectPlacement& placement, Icon icon) const {
    engine::RectPlacement round = placement;
    round.sizeDelta = {kRoundButtonSize, kRoundButtonSize};
    engine::Button* button = ui.Button(parent, std::move(name), round,
                                       {._picture = UiArt::Disc(static_cast<int>(kRoundButtonSize)), ._color = kAccentColor},
                                       {._disabledTint = engine::Color(1.0f, 1.0f, 1.0f, 0.4f)});
    ui.Image(button, "Glyph", Centered({72.0f, 72.0f}),
             {._picture = IconPicture(icon, 80), ._color = kTextColor, ._raycastTarget = false});
    engine::Add<PressSpring>(button, {._button = button});
    return button;
}

engine::Label* GameArt::HintLabel(engine::Compose& ui, const engine::Component* parent, const std::string& text) const {
    engine::RectPlacement placement = Anchored({0.5f, 0.0f}, {0.0f, kControlBandHeight - 60.0f}, {1000.0f, 60.0f});
    return ui.Label(parent, "Hint", placement, Text(text, kHintSize, kTextColor));
}

ReferenceFrame* GameArt::ReferenceCard(engine::Compose& ui, const engine::Component* parent) const {
    // Top right of the set band, 300 wide in the photo's portrait shape with a 10-unit white border;
    // the caption sits above it. The frame keeps its height and takes the picture's aspect for its
    // width. Where the window leaves room beside the column, the card stands there, off the set.
    const float aspect = kPhotoAspect;
    float width = kReferenceCardWidth;
    float height = width / aspect;
    float centreX = -40.0f - width * 0.5f;
    if (const float side = ColumnSideRoom(); side >= kMinSideRoom) {
        width = std::min(side - 80.0f, kMaxSideCardWidth);
        height = width / aspect;
        centreX = 40.0f + width * 0.5f;
    }
    const engine::RectPlacement card = Anchored({1.0f, 1.0f}, {centreX, -kTopBandHeight - 60.0f - height * 0.5f}, {width, height});
    engine::Image* shadow = ui.Panel(parent, "ReferenceShadow", card, engine::Color(0.0f, 0.0f, 0.0f, 0.35f), 20);
    shadow->GetRectTransform().AnchoredPosition(card.anchoredPosition + glm::vec2(6.0f, -8.0f));
    shadow->RaycastTarget(false);
    engine::Image* frame = ui.Panel(parent, "ReferenceCard", card, kTextColor, 18);
    frame->RaycastTarget(false);
    engine::Image* photo = ui.Image(frame, "Photo", Stretched(10.0f), {._preserveAspect = true, ._raycastTarget = false});
    CardCaption(ui, frame, "TARGET");
    // Card and shadow land on the screen together, a beat after it.
    engine::Add<engine::UiTween>(frame, Motion::kCardEntrance);
    engine::Add<engine::UiTween>(shadow, Motion::kCardEntrance);
    return engine::Add<ReferenceFrame>(frame, {._referenceImage = photo,
                                               ._parentReference = &frame->GetRectTransform()});
}

engine::Label* GameArt::CardCaption(engine::Compose& ui, const engine::Component* card, const std::string& text) const {
    engine::Image* pill = ui.Panel(card, "CaptionPill", Anchored({0.5f, 1.0f}, {0.0f, 30.0f}, {200.0f, 44.0f}), kPanelColor, 22);
    pill->RaycastTarget(false);
    engine::Label* caption = ui.Label(pill, "Caption", Stretched(), Text(text, kCaptionSize, kTextColor));
    caption->RaycastTarget(false);
    return caption;
}

TutorialPointer* GameArt::Pointer(engine::Compose& ui, const engine::Component* canvasRoot, std::string name) const {
    engine::RectTransform* root = ui.Rect(canvasRoot, std::move(name), Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {132.0f, 132.0f}));
    engine::Image* ring = ui.Image(root, "Ring", Stretched(-12.0f),
                                   {._picture = UiArt::Ring(160, 10), ._color = kTextColor, ._raycastTarget = false});
    engine::RectTransform* hand = ui.Rect(root, "Hand", Centered({110.0f, 110.0f}));
    // The outline: the same glyph, larger and dark, behind the white hand.
    ui.Image(hand, "Outline", Centered({118.0f, 118.0f}),
             {._picture = IconPicture(Icon::HandPointer, 128), ._color = engine::Color(0.05f, 0.06f, 0.09f, 0.75f),
              ._preserveAspect = true, ._raycastTarget = false});
    ui.Image(hand, "Glyph", Centered({100.0f, 100.0f}),
             {._picture = IconPicture(Icon::HandPointer, 112), ._color = kTextColor, ._preserveAspect = true,
              ._raycastTarget = false});
    auto* pointer = engine::Add<TutorialPointer>(root, {._hand = hand,
                                                        ._ring = &ring->GetRectTransform(),
                                                        ._ringImage = ring});
    root->GetSceneObject()->SetActive(false);
    return pointer;
}

}  // namespace Corvane::Covertake::App
