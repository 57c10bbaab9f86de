#include "app/game/PauseOverlay.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/core/WorldServices.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/Icon.h"
#include "game/art/Motion.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Anchored;
using engine::Centered;
using engine::Color;
using engine::Stretched;
using engine::UiArt;

constexpr float kGearSize = 96.0f;
constexpr glm::vec2 kPillSize{560.0f, 120.0f};  // the primary pill's height: its rounded picture is shared
const Color kScrim(0.03f, 0.04f, 0.07f, 0.72f);
const Color kQuietPill(0.24f, 0.27f, 0.36f, 1.0f);

struct Pill {
    engine::Button* button;
    engine::Label* label;
};

Pill MakePill(ScreenContext& context, const engine::Component* parent, std::string name, float y, const std::string& text,
              Color color) {
    const int radius = static_cast<int>(kPillSize.y * 0.5f);
    engine::Button* button = context.ui.Button(parent, std::move(name), Anchored({0.5f, 1.0f}, {0.0f, y}, kPillSize),
                                               {._picture = UiArt::RoundedRect(radius), ._color = color,
                                                ._type = engine::Image::Type::Sliced, ._border = UiArt::RoundedBorder(radius)},
                                               {._disabledTint = Color(1.0f, 1.0f, 1.0f, 0.4f)});
    engine::Label* label = context.ui.Label(button, "Label", Stretched(), context.art.Text(text, kButtonTextSize));
    label->RaycastTarget(false);
    engine::Add<PressSpring>(button, {._button = button});
    return {button, label};
}

void Keys(engine::Button* button, std::vector<engine::Key> keys) {
    engine::Add<engine::KeyShortcut>(button, {._keys = std::move(keys)});
}

}  // namespace

std::unique_ptr<PauseOverlay> BuildPauseOverlay(ScreenContext& context, engine::RectTransform* root,
                                                engine::RectTransform* column, CoverKeeper* keeper) {
    auto overlay = std::make_unique<PauseOverlay>();
    engine::Compose& ui = context.ui;
    const GameArt& art = context.art;

    // The gear: a small round control at the top band's right edge, drawn over every screen (it has
    // a portrait column of its own after them, placed as the screens' column).
    engine::RectPlacement placement;
    placement.anchorMin = {0.5f, 0.0f};
    placement.anchorMax = {0.5f, 1.0f};
    placement.sizeDelta = {column->SizeDelta().x, 0.0f};
    engine::RectTransform* gearColumn = ui.Rect(root, "GearColumn", placement);
    engine::Button* gear = ui.Button(gearColumn, "Gear", Anchored({1.0f, 1.0f}, {-70.0f, -72.0f}, {kGearSize, kGearSize}),
                                     {._picture = UiArt::Disc(static_cast<int>(kGearSize)), ._color = kAccentColor});
    ui.Image(gear, "Glyph", Centered({56.0f, 56.0f}), {._picture = IconPicture(Icon::Gear, 64), ._color = kTextColor, ._raycastTarget = false});
    Keys(gear, {engine::Key::Escape});
    engine::Add<PressSpring>(gear, {._button = gear});

    // The overlay: a scrim over everything (it takes every press), the menu card and the confirmation.
    engine::RectTransform* screen = ui.Rect(root, "PauseOverlay", Stretched());
    ui.Image(screen, "Scrim", Stretched(), {._color = kScrim});
    engine::RectTransform* card = ui.Rect(screen, "Card", Centered({680.0f, 1190.0f}));
    engine::Add<engine::UiTween>(card, Motion::kOverlayEntrance);
    ui.Panel(card, "Panel", Stretched(), Color(kPanelColor.r, kPanelColor.g, kPanelColor.b, 1.0f), 48);
    engine::RectTransform* menu = ui.Rect(card, "Menu", Stretched());
    ui.Label(menu, "Title", Anchored({0.5f, 1.0f}, {0.0f, -90.0f}, {600.0f, 90.0f}), art.Text("PAUSED", kTitleSize));
    const Pill resume = MakePill(context, menu, "Resume", -230.0f, "RESUME", kSuccessColor);
    const Pill sound = MakePill(context, menu, "Sound", -380.0f, "SOUND: ON", kAccentColor);
    const Pill fullscreen = MakePill(context, menu, "Fullscreen", -530.0f, "FULLSCREEN: OFF", kAccentColor);
    const Pill covers = MakePill(context, menu, "Covers", -680.0f, "KEEP COVERS: ON", kAccentColor);
    const Pill reset = MakePill(context, menu, "Reset", -830.0f, "RESET PROGRESS", kQuietPill);
    const Pill quit = MakePill(context, menu, "Quit", -1030.0f, "QUIT", kWrongColor);
    Keys(resume.button, {engine::Key::Escape});

    engine::RectTransform* confirm = ui.Rect(card, "Confirm", Stretched());
    ui.Label(confirm, "Question", Anchored({0.5f, 1.0f}, {0.0f, -355.0f}, {620.0f, 80.0f}), art.Text("Reset progress?", kMoneySize));
    ui.Label(confirm, "Detail", Anchored({0.5f, 1.0f}, {0.0f, -455.0f}, {620.0f, 50.0f}),
             art.Text("Level and money start again", kCaptionSize, kMutedTextColor));
    const Pill yes = MakePill(context, confirm, "Yes", -675.0f, "YES, RESET", kWrongColor);
    const Pill no = MakePill(context, confirm, "No", -835.0f, "NO", kSuccessColor);
    Keys(no.button, {engine::Key::Escape});
    confirm->GetSceneObject()->SetActive(false);

    PauseMenu* pause = engine::Add<PauseMenu>(screen, {._menu = menu->GetSceneObject(), ._confirm = confirm->GetSceneObject(),
                                                       ._resume = resume.button, ._sound = sound.button, ._soundLabel = sound.label,
                                                       ._fullscreen = fullscreen.button, ._fullscreenLabel = fullscreen.label,
                                                       ._covers = covers.button, ._coversLabel = covers.label,
                                                       ._reset = reset.button, ._quit = quit.button,
                                                       ._confirmYes = yes.button, ._confirmNo = no.button});
    screen->GetSceneObject()->SetActive(false);

    // The stored settings, and what each choice does.
    engine::PersistentStore& store = engine::StoreOf(context.world.Services(), "The pause menu's settings");
    engine::Audio& audio = context.world.System<engine::Audio>();
    pause->SoundOn(store.GetInt(kSoundOffKey) == 0);
    pause->FullscreenOn(store.GetInt(kFullscreenKey) != 0);
    audio.Muted(!pause->SoundOn());
    // Keeping covers: the stored setting switches the keeper; a run without an archive keeps none
    // whatever is stored, and leaves the setting alone.
    const engine::Ref<CoverKeeper> keeperRef = keeper;
    pause->CoversAvailable(keeper && keeper->Archive());
    pause->CoversOn(store.GetInt(kCoversOffKey) == 0);
    if (keeper) keeper->Keeping(pause->CoversOn());
    engine::Ref<PauseMenu> menuRef = pause;
    gear->OnClick.Add([menuRef] {
        if (menuRef) menuRef->Open();
    });
    pause->SoundChanged.Add([&audio, &store](bool on) {
        audio.Muted(!on);
        store.SetInt(kSoundOffKey, on ? 0 : 1);
    });
    pause->FullscreenChanged.Add([&store](bool on) { store.SetInt(kFullscreenKey, on ? 1 : 0); });
    pause->CoversChanged.Add([keeperRef, &store](bool on) {
        if (keeperRef) keeperRef->Keeping(on);
        store.SetInt(kCoversOffKey, on ? 0 : 1);
        engine::Log(on ? "Keeping covers switched on" : "Keeping covers switched off");
    });
    PauseOverlay* out = overlay.get();
    pause->ResetConfirmed.Add([out, menuRef, &store] {
        store.DeleteAllExcept(kKeptByProgressReset);
        engine::Log("Progress reset from the pause menu");
        if (menuRef) menuRef->Close();
        out->restartRequested = true;
    });
    pause->QuitChosen.Add([out] { out->quitRequested = true; });

    overlay->menu = pause;
    overlay->gear = gear;
    overlay->resume = resume.button;
    overlay->sound = sound.button;
    overlay->fullscreen = fullscreen.button;
    overlay->covers = covers.button;
    overlay->reset = reset.button;
    overlay->quit = quit.button;
    overlay->confirmYes = yes.button;
    overlay->confirmNo = no.button;
    return overlay;
}

}  // namespace Corvane::Covertake::App
