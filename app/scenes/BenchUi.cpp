// "--scene bench-ui": the UI toolkit at work. The stage progress bar with six stage icons runs the
// verdict animation over and over, a reference frame shows a picture, and a few buttons and labels
// answer taps. Headless runs without --fixed-dt step at 60 frames a second, so a screenshot at a
// given frame always shows the same moment.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/scenes/BenchUi.h"
#include "engine/compose/Compose.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/Icon.h"
#include "game/records/ServiceBase.h"
#include "game/hud/StageElementTemplate.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Alignment;
using engine::Anchored;
using engine::Button;
using engine::Centered;
using engine::Color;
using engine::Image;
using engine::Label;
using engine::RectTransform;
using engine::Ref;
using engine::Stretched;
using engine::UiArt;

constexpr Alignment kLeft = Alignment::MiddleLeft;
constexpr Alignment kCenter = Alignment::MiddleCenter;
constexpr Alignment kRight = Alignment::MiddleRight;
constexpr engine::Ease kPop = engine::Ease::OutBack;

const Color kBackground{0.09f, 0.10f, 0.14f, 1.0f};
const Color kPanel{0.16f, 0.18f, 0.25f, 1.0f};
const Color kTrack{0.10f, 0.11f, 0.16f, 1.0f};
const Color kAccent{0.30f, 0.62f, 1.00f, 1.0f};
const Color kGood{0.25f, 0.82f, 0.45f, 1.0f};
const Color kGold{1.00f, 0.76f, 0.25f, 1.0f};
const Color kText{0.95f, 0.96f, 0.98f, 1.0f};
const Color kMuted{0.62f, 0.66f, 0.76f, 1.0f};
const Color kDisabled{0.45f, 0.48f, 0.58f, 1.0f};
const Color kCoinMark{0.45f, 0.30f, 0.05f, 1.0f};

// A stage of the showcase level: it always shows its icon.
class ShowcaseStage final : public ServiceBase {
public:
    ShowcaseStage() : ServiceBase("ShowcaseStage") {}
    std::shared_ptr<engine::Picture> StandartIcon() const override { return _standartIcon; }
};

// Plays the level's verdict on the bar, pauses, and plays the next level's.
class VerdictLoop final : public engine::Component {
    ENGINE_FIELDS((Required, Ref<MainView>, _view),
                  (Required, std::vector<Ref<ServiceBase>>, _stages))

protected:
    void OnStart() override { StartRoutine(Loop()); }

private:
    engine::Routine Loop() {
        int level = 2;
        int money = 1250;
        for (;;) {
            _view->Initalize(_stages, level, money);
            // The level as the player left it: every stage passed, the last one just finished.
            for (const auto& stage : _stages) _view->SetServicePassed(stage, true);
            _view->SetServiceInProgress(nullptr);
            std::vector<std::pair<Ref<ServiceBase>, bool>> verdict;
            int right = 0;
            for (std::size_t i = 0; i < _stages.size(); ++i) {
                const bool isRight = ((level + static_cast<int>(i)) % 3) != 0;
                right += isRight ? 1 : 0;
                verdict.emplace_back(_stages[i], isRight);
            }
            const int all = static_cast<int>(_stages.size());
            co_yield _view->SetServicesSuccess(std::move(verdict), static_cast<float>(right) / all, right, all);
            co_yield engine::Seconds(1.5f);
            money += 100 * right + 200 * (all - right);
            ++level;
        }
    }
};

// Counts taps on the showcase's buttons.
class TapCounter final : public engine::Component {
    ENGINE_FIELDS((Required, Ref<engine::Label>, _label),
                  (Internal, int, _taps, 0))

public:
    void Count(const std::string& what) {
        ++_taps;
        _label->Text(fmt::format("{0} - {1} taps", what, _taps));
    }
};

// A picture standing in for a capture: a warm studio sweep with a figure on it, screen-shaped.
std::shared_ptr<engine::Picture> MakeStudioPicture(int width, int height) {
    auto texture = engine::Texture2D::Create(width, height);
    texture->Name("Showcase capture");
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    auto smooth = [](float edge, float d) { return std::clamp(0.5f - d / edge, 0.0f, 1.0f); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
            // Sweep: light at the top, warmer toward the floor, a soft vignette.
            const float vignette = 1.0f - 0.35f * ((u - 0.5f) * (u - 0.5f) * 2.0f + (v - 0.55f) * (v - 0.55f));
            float r = (0.78f + 0.15f * v) * vignette, g = (0.58f + 0.18f * v) * vignette, b = (0.46f + 0.22f * v) * vignette;
            // Floor shadow.
            const float sx = (u - 0.5f) / 0.28f, sy = (v - 0.13f) / 0.04f;
            const float shadow = std::clamp(1.0f - std::sqrt(sx * sx + sy * sy), 0.0f, 1.0f) * 0.45f;
            r *= 1.0f - shadow;
            g *= 1.0f - shadow;
            b *= 1.0f - shadow;
            // Figure: head, body, legs in a deep teal.
            const float px = (u - 0.5f) * w, py = v * h;
            const float head = std::hypot(px, py - 0.74f * h) - 0.075f * w;
            const float bodyX = std::abs(px) - 0.13f * w, bodyY = std::abs(py - 0.52f * h) - 0.14f * h;
            const float body = std::max(bodyX, bodyY);
            const float legsX = std::abs(std::abs(px) - 0.06f * w) - 0.045f * w, legsY = std::abs(py - 0.27f * h) - 0.12f * h;
            const float legs = std::max(legsX, legsY);
            const float figure = std::max({smooth(2.0f, head), smooth(2.0f, body), smooth(2.0f, legs)});
            r = r + (0.10f - r) * figure;
            g = g + (0.42f - g) * figure;
            b = b + (0.48f - b) * figure;
            texture->SetPixel(x, y, engine::Color32::FromColor(Color(r, g, b, 1.0f)));
        }
    }
    texture->Apply(engine::MipmapUpdate::Keep);
    return engine::Picture::Create(texture, engine::Rect{0, 0, w, h}, {0.5f, 0.5f});
}

// The showcase's styles: text on one line, regular or bold; a rounded face; a bar or a dial that fills.
engine::Label::Setup Text(std::string text, float size, Color color, Alignment alignment = Alignment::MiddleCenter) {
    return {._text = std::move(text), ._font = engine::Fonts::Regular(), ._fontSize = size, ._color = color,
            ._alignment = alignment, ._wrap = false};
}
engine::Label::Setup Bold(std::string text, float size, Color color, Alignment alignment = Alignment::MiddleCenter) {
    engine::Label::Setup setup = Text(std::move(text), size, color, alignment);
    setup._font = engine::Fonts::Bold();
    return setup;
}
Image::Setup Rounded(Color color, int radius) {
    return {._picture = UiArt::RoundedRect(radius), ._color = color, ._type = Image::Type::Sliced,
            ._border = UiArt::RoundedBorder(radius)};
}
Image::Setup Disc(int size, Color color) { return {._picture = UiArt::Disc(size), ._color = color}; }
Image::Setup Glyph(Icon icon, int size, Color color) {
    return {._picture = IconPicture(icon, size), ._color = color, ._raycastTarget = false};
}
Image::Setup FillingBar(Color color, int radius) {
    Image::Setup setup = Rounded(color, radius);
    setup._type = Image::Type::Filled;
    setup._fillMethod = Image::FillMethod::Horizontal;
    setup._fillOrigin = Image::FillOrigin::Left;
    setup._fillAmount = 0.0f;
    return setup;
}
Image::Setup FillingDial(Color color, int size, int thickness) {
    return {._picture = UiArt::Ring(size, thickness), ._color = color, ._type = Image::Type::Filled,
            ._fillMethod = Image::FillMethod::Radial360, ._fillOrigin = Image::FillOrigin::Top, ._fillAmount = 0.0f};
}

}  // namespace

std::unique_ptr<BenchUiScene> BuildBenchUi(SceneContext& context) {
    auto value = std::make_unique<BenchUiScene>();
    engine::Compose ui(context.world.GetScene());
    engine::Compose templates(context.world.Templates());

    RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<engine::EventSystem>("EventSystem");
    ui.Image(root, "Background", Stretched(), {._color = kBackground});

    // ---- The stage progress bar ------------------------------------------------------------------
    Image* hud = ui.Panel(root, "MainView", Anchored({0.5f, 1}, {0, -275}, {1000, 470}), kPanel, 44);
    Label* level = ui.Label(hud, "Level", Anchored({0, 1}, {250, -64}, {420, 80}), Bold("LEVEL 1", 54, kText, kLeft));
    RectTransform* money = ui.Rect(hud, "Money", Anchored({1, 1}, {-220, -64}, {360, 80}));
    ui.Image(money, "Coin", Anchored({1, 0.5f}, {-30, 0}, {60, 60}), Disc(64, kGold));
    ui.Image(money, "CoinMark", Anchored({1, 0.5f}, {-30, 0}, {38, 38}), {IconPicture(Icon::Coin, 44), kCoinMark});
    Label* moneyText = ui.Label(money, "MoneyText", Anchored({0, 0.5f}, {135, 0}, {270, 80}), Bold("0", 50, kGold, kRight));
    auto* icons = ui.Row(hud, "Icons", Centered({960, 170}, {0, 20}), {._spacing = 26, ._childAlignment = kCenter});
    RectTransform* progress = ui.Rect(hud, "ProgressBar", Anchored({0.5f, 0}, {0, 82}, {920, 120}));
    ui.Panel(progress, "Track", Anchored({0, 0.5f}, {370, 0}, {720, 40}), kTrack, 20);
    Image* fill = ui.Image(progress, "Fill", Anchored({0, 0.5f}, {370, 0}, {712, 32}), FillingBar(kGood, 16));
    Image* dial = ui.Image(progress, "Dial", Anchored({1, 0.5f}, {-60, 0}, {120, 120}), Disc(120, kTrack));
    Image* circle = ui.Image(dial, "Circle", Centered({120, 120}), FillingDial(kGood, 120, 12));
    Label* percent = ui.Label(dial, "Percent", Centered({110, 70}), Bold("0", 40, kText));
    StageElement* prefab = BuildStageElementTemplate(templates);
    value->mainView = engine::Add<MainView>(
        hud, {._stageElementPrefab = prefab,
              ._contentTransform = &icons->GetTransform(),
              ._levelIndex = level,
              ._playerMoney = moneyText,
              ._progressBar = progress->GetSceneObject(),
              ._progressText = percent,
              ._progressImage = fill,
              ._progreesCircleImage = circle});

    std::vector<Ref<ServiceBase>> stages;
    for (Icon icon : {Icon::User, Icon::Magnifier, Icon::Camera, Icon::Palette, Icon::MagicWand, Icon::Text}) {
        stages.emplace_back(ui.Object<ShowcaseStage>("Stage", nullptr, {IconPicture(icon, 96)}));
    }
    ui.Object<VerdictLoop>("VerdictLoop", nullptr, {value->mainView, stages});

    // ---- The reference frame ---------------------------------------------------------------------
    ui.Label(root, "ReferenceTitle", Anchored({0.5f, 0.5f}, {0, 330}, {600, 60}), Bold("REFERENCE", 40, kMuted));
    Image* frame = ui.Panel(root, "ReferenceFrame", Anchored({0.5f, 0.5f}, {0, -30}, {300, 640}), kText, 28);
    Image* photo = ui.Image(frame, "Photo", Stretched(12.0f), {._preserveAspect = true});
    value->referenceFrame = engine::Add<ReferenceFrame>(frame, {._referenceImage = photo,
                                                                ._parentReference = &frame->GetRectTransform()});
    const int screenWidth = std::max(1, context.screenWidth), screenHeight = std::max(1, context.screenHeight);
    value->referenceFrame->SetupReferecne(MakeStudioPicture(270, std::max(1, 270 * screenHeight / screenWidth)));
    engine::Add<engine::UiTween>(frame, {._duration = 0.45f, ._fromScale = 0.85f, ._fromAlpha = 0.0f, ._ease = kPop});

    // ---- Buttons and labels ----------------------------------------------------------------------
    value->status = ui.Label(root, "Status", Anchored({0.5f, 0}, {0, 430}, {900, 60}), Text("Tap a button", 38, kMuted));
    const Ref<TapCounter> counter = engine::Add<TapCounter>(value->status.Get(), {._label = value->status});
    auto wide = [&](const std::string& name, glm::vec2 at, Color color, const std::string& text, bool on) {
        Button* button = ui.Button(root, name, Anchored({0.5f, 0}, at, {420, 120}), Rounded(color, 60), {._interactable = on});
        ui.Label(button, "Label", Stretched(), Bold(text, 46, on ? kText : kMuted));
        button->OnClick.Add([counter, text] { counter->Count(text); });
        return button;
    };
    value->retake = wide("Retake", {-250, 260}, kDisabled, "RETAKE", false);
    value->next = wide("Next", {250, 260}, kGood, "NEXT", true);
    auto roundButton = [&](const std::string& name, glm::vec2 at, Icon icon, const std::string& what) {
        Button* button = ui.Button(root, name, Anchored({0.5f, 0}, at, {130, 130}), Disc(130, kAccent));
        ui.Image(button, "Glyph", Centered({70, 70}), Glyph(icon, 80, kText));
        button->OnClick.Add([counter, what] { counter->Count(what); });
        return button;
    };
    roundButton("ZoomOut", {-380, 90}, Icon::ZoomOut, "ZOOM OUT");
    value->smile = roundButton("Smile", {-130, 90}, Icon::Smile, "SMILE");
    roundButton("Star", {130, 90}, Icon::Star, "STAR");
    roundButton("ZoomIn", {380, 90}, Icon::ZoomIn, "ZOOM IN");

    // Refuse the build, naming object and field, if any required reference was left out.
    engine::CheckReferences(context.world.GetScene());
    engine::CheckReferences(context.world.Templates());
    return value;
}

namespace {

SceneRegistration registration{"bench-ui", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    return BuildBenchUi(context);
}};

}  // namespace
}  // namespace Corvane::Covertake::App
