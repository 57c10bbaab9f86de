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

#include "app/SceneRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Picture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTween.h"
#include "game/art/Icon.h"
#include "game/camera/ReferenceFrame.h"
#include "game/flow/MainView.h"
#include "game/flow/ServiceBase.h"
#include "game/flow/StageElement.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Color;
using engine::Ref;

const Color kBackground{0.09f, 0.10f, 0.14f, 1.0f};
const Color kPanel{0.16f, 0.18f, 0.25f, 1.0f};
const Color kTrack{0.10f, 0.11f, 0.16f, 1.0f};
const Color kAccent{0.30f, 0.62f, 1.00f, 1.0f};
const Color kGood{0.25f, 0.82f, 0.45f, 1.0f};
const Color kGold{1.00f, 0.76f, 0.25f, 1.0f};
const Color kText{0.95f, 0.96f, 0.98f, 1.0f};
const Color kMuted{0.62f, 0.66f, 0.76f, 1.0f};

// A stage of the showcase level: it always shows its icon.
class ShowcaseStage final : public ServiceBase {
public:
    ShowcaseStage() : ServiceBase("ShowcaseStage") {}
    std::shared_ptr<engine::Picture> StandartIcon() const override { return _standartIcon; }
};

// Plays the level's verdict on the bar, pauses, and plays the next level's.
class VerdictLoop final : public engine::Component {
public:
    struct Setup {
        Ref<MainView> view;
        std::vector<Ref<ServiceBase>> stages;
    };
    void Configure(const Setup& setup) { _setup = setup; }
    void VisitRefs(engine::RefVisitor& visit) override {
        visit(_setup.view);
        visit(_setup.stages);
    }

protected:
    void OnStart() override { StartRoutine(Loop()); }

private:
    engine::Routine Loop() {
        int level = 2;
        int money = 1250;
        for (;;) {
            _setup.view->Initalize(_setup.stages, level, money);
            // The level as the player left it: every stage passed, the last one just finished.
            for (const auto& stage : _setup.stages) _setup.view->SetServicePassed(stage, true);
            _setup.view->SetServiceInProgress(nullptr);
            std::vector<std::pair<Ref<ServiceBase>, bool>> verdict;
            int right = 0;
            for (std::size_t i = 0; i < _setup.stages.size(); ++i) {
                const bool isRight = ((level + static_cast<int>(i)) % 3) != 0;
                right += isRight ? 1 : 0;
                verdict.emplace_back(_setup.stages[i], isRight);
            }
            const int all = static_cast<int>(_setup.stages.size());
            co_yield _setup.view->SetServicesSuccess(std::move(verdict), static_cast<float>(right) / all, right, all);
            co_yield engine::Seconds(1.5f);
            money += 100 * right + 200 * (all - right);
            ++level;
        }
    }

    Setup _setup;
};

// Counts taps on the showcase's buttons.
class TapCounter final : public engine::Component {
public:
    Ref<engine::Label> label;
    int taps = 0;
    void Count(const std::string& what) {
        ++taps;
        label->Text(fmt::format("{0} - {1} taps", what, taps));
    }
    void VisitRefs(engine::RefVisitor& visit) override { visit(label); }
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
    texture->Apply(false);
    return engine::Picture::Create(texture, engine::Rect{0, 0, w, h}, {0.5f, 0.5f});
}

engine::RectTransform* Ui(engine::Scene& scene, const std::string& name, engine::Transform* parent, glm::vec2 size,
                          glm::vec2 anchor, glm::vec2 position) {
    engine::RectTransform* rect = engine::CreateUiObject(scene, name, parent, size);
    rect->Anchors(anchor, anchor);
    rect->AnchoredPosition(position);
    return rect;
}

engine::Label* AddLabel(engine::RectTransform* rect, const std::string& text, float size, Color color,
                        engine::Alignment alignment = engine::Alignment::MiddleCenter, bool bold = false) {
    auto* label = rect->GetSceneObject()->AddComponent<engine::Label>();
    label->Configure({._text = text,
                      ._font = bold ? engine::Fonts::Bold() : engine::Fonts::Regular(),
                      ._fontSize = size,
                      ._color = color,
                      ._alignment = alignment,
                      ._wrap = false});
    return label;
}

engine::Image* AddPanel(engine::RectTransform* rect, Color color, int radius) {
    auto* image = rect->GetSceneObject()->AddComponent<engine::Image>();
    image->Configure({._picture = engine::UiArt::RoundedRect(radius),
                      ._color = color,
                      ._type = engine::Image::Type::Sliced,
                      ._border = engine::UiArt::RoundedBorder(radius)});
    return image;
}

// The stage icon template: a round backing, the stage picture, a small "passed" dot and a "right"
// badge with a check.
StageElement* BuildStageElementTemplate(engine::Scene& templates) {
    engine::RectTransform* root = engine::CreateUiObject(templates, "StageElement", nullptr, {132, 132});
    auto* backing = root->GetSceneObject()->AddComponent<engine::Image>();
    backing->Configure({._picture = engine::UiArt::Disc(132), ._color = Color(0.23f, 0.27f, 0.38f, 1.0f)});
    engine::RectTransform* iconRect = engine::CreateUiObject(templates, "Icon", root, {76, 76});
    auto* icon = iconRect->GetSceneObject()->AddComponent<engine::Image>();
    icon->Configure({._color = kText, ._preserveAspect = true, ._raycastTarget = false});

    engine::RectTransform* passedRect = Ui(templates, "Passed", root, {30, 30}, {0.5f, 0.0f}, {0, 4});
    auto* passed = passedRect->GetSceneObject()->AddComponent<engine::Image>();
    passed->Configure({._picture = engine::UiArt::Disc(32), ._color = kAccent, ._raycastTarget = false});
    passedRect->GetSceneObject()->SetActive(false);

    engine::RectTransform* successRect = Ui(templates, "Success", root, {52, 52}, {1.0f, 1.0f}, {-14, -14});
    auto* success = successRect->GetSceneObject()->AddComponent<engine::Image>();
    success->Configure({._picture = engine::UiArt::Disc(52), ._color = kGood, ._raycastTarget = false});
    engine::RectTransform* checkRect = engine::CreateUiObject(templates, "Check", successRect, {32, 32});
    checkRect->GetSceneObject()->AddComponent<engine::Image>()->Configure(
        {._picture = IconPicture(Icon::Check, 40), ._color = kText, ._raycastTarget = false});
    successRect->GetSceneObject()->SetActive(false);

    auto* element = root->GetSceneObject()->AddComponent<StageElement>();
    element->Configure({backing, icon, passed, success, kAccent});
    return element;
}

std::unique_ptr<SceneValue> Build(SceneContext& context) {
    engine::Scene& scene = context.world.GetScene();

    engine::Canvas* canvas = engine::CreateCanvas(scene, "Canvas");
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::RectTransform* root = &canvas->Root();
    engine::CreateStretchedUiObject(scene, "Background", root)->GetSceneObject()->AddComponent<engine::Image>()->Color(kBackground);

    // ---- The stage progress bar ------------------------------------------------------------------
    engine::RectTransform* hud = Ui(scene, "MainView", root, {1000, 470}, {0.5f, 1.0f}, {0, -275});
    AddPanel(hud, kPanel, 44);
    auto* view = hud->GetSceneObject()->AddComponent<MainView>();
    engine::Label* levelLabel = AddLabel(Ui(scene, "Level", hud, {420, 80}, {0, 1}, {250, -64}), "LEVEL 1", 54, kText,
                                         engine::Alignment::MiddleLeft, true);
    engine::RectTransform* moneyRow = Ui(scene, "Money", hud, {360, 80}, {1, 1}, {-220, -64});
    Ui(scene, "Coin", moneyRow, {60, 60}, {1, 0.5f}, {-30, 0})
        ->GetSceneObject()
        ->AddComponent<engine::Image>()
        ->Configure({._picture = engine::UiArt::Disc(64), ._color = kGold});
    Ui(scene, "CoinMark", moneyRow, {38, 38}, {1, 0.5f}, {-30, 0})
        ->GetSceneObject()
        ->AddComponent<engine::Image>()
        ->Configure({._picture = IconPicture(Icon::Coin, 44), ._color = Color(0.45f, 0.30f, 0.05f, 1.0f)});
    engine::Label* moneyLabel = AddLabel(Ui(scene, "MoneyText", moneyRow, {270, 80}, {0, 0.5f}, {135, 0}), "0", 50, kGold,
                                         engine::Alignment::MiddleRight, true);

    engine::RectTransform* content = Ui(scene, "Icons", hud, {960, 170}, {0.5f, 0.5f}, {0, 20});
    content->GetSceneObject()->AddComponent<engine::HorizontalLayoutGroup>()->Configure(
        {._spacing = 26, ._childAlignment = engine::Alignment::MiddleCenter});

    engine::RectTransform* progress = Ui(scene, "ProgressBar", hud, {920, 120}, {0.5f, 0.0f}, {0, 82});
    AddPanel(Ui(scene, "Track", progress, {720, 40}, {0, 0.5f}, {370, 0}), kTrack, 20);
    auto* fill = Ui(scene, "Fill", progress, {712, 32}, {0, 0.5f}, {370, 0})->GetSceneObject()->AddComponent<engine::Image>();
    fill->Configure({._picture = engine::UiArt::RoundedRect(16),
                     ._color = kGood,
                     ._type = engine::Image::Type::Filled,
                     ._border = engine::UiArt::RoundedBorder(16),
                     ._fillMethod = engine::Image::FillMethod::Horizontal,
                     ._fillOrigin = engine::Image::FillOrigin::Left,
                     ._fillAmount = 0.0f});
    engine::RectTransform* dial = Ui(scene, "Dial", progress, {120, 120}, {1, 0.5f}, {-60, 0});
    dial->GetSceneObject()->AddComponent<engine::Image>()->Configure({._picture = engine::UiArt::Disc(120), ._color = kTrack});
    auto* circle = Ui(scene, "Circle", dial, {120, 120}, {0.5f, 0.5f}, {0, 0})->GetSceneObject()->AddComponent<engine::Image>();
    circle->Configure({._picture = engine::UiArt::Ring(120, 12),
                       ._color = kGood,
                       ._type = engine::Image::Type::Filled,
                       ._fillMethod = engine::Image::FillMethod::Radial360,
                       ._fillOrigin = engine::Image::FillOrigin::Top,
                       ._fillAmount = 0.0f});
    engine::Label* progressLabel =
        AddLabel(Ui(scene, "Percent", dial, {110, 70}, {0.5f, 0.5f}, {0, 0}), "0", 40, kText, engine::Alignment::MiddleCenter, true);

    StageElement* prefab = BuildStageElementTemplate(context.world.Templates());
    view->Configure({prefab, content, levelLabel, moneyLabel, progress->GetSceneObject(), progressLabel, fill, circle});

    const Icon stageIcons[] = {Icon::User, Icon::Magnifier, Icon::Camera,
                               Icon::Palette, Icon::MagicWand, Icon::Text};
    std::vector<Ref<ServiceBase>> stages;
    for (Icon icon : stageIcons) {
        auto* stage = scene.CreateObject("Stage")->AddComponent<ShowcaseStage>();
        stage->SetStandartIcon(IconPicture(icon, 96));
        stages.emplace_back(stage);
    }
    scene.CreateObject("VerdictLoop")->AddComponent<VerdictLoop>()->Configure({view, stages});

    // ---- The reference frame ---------------------------------------------------------------------
    AddLabel(Ui(scene, "ReferenceTitle", root, {600, 60}, {0.5f, 0.5f}, {0, 330}), "REFERENCE", 40, kMuted,
             engine::Alignment::MiddleCenter, true);
    engine::RectTransform* frame = Ui(scene, "ReferenceFrame", root, {300, 640}, {0.5f, 0.5f}, {0, -30});
    AddPanel(frame, kText, 28);
    engine::RectTransform* photo = engine::CreateStretchedUiObject(scene, "Photo", frame, 12.0f);
    auto* photoImage = photo->GetSceneObject()->AddComponent<engine::Image>();
    photoImage->PreserveAspect(true);
    auto* reference = frame->GetSceneObject()->AddComponent<ReferenceFrame>();
    reference->Configure({photoImage, frame});
    const int screenWidth = std::max(1, context.screenWidth), screenHeight = std::max(1, context.screenHeight);
    reference->SetupReferecne(MakeStudioPicture(270, std::max(1, 270 * screenHeight / screenWidth)));
    frame->GetSceneObject()->AddComponent<engine::UiTween>()->Configure(
        {._duration = 0.45f, ._fromScale = 0.85f, ._fromAlpha = 0.0f, ._ease = engine::Ease::OutBack});

    // ---- Buttons and labels ----------------------------------------------------------------------
    engine::RectTransform* status = Ui(scene, "Status", root, {900, 60}, {0.5f, 0.0f}, {0, 430});
    auto* counterComponent = status->GetSceneObject()->AddComponent<TapCounter>();
    counterComponent->label = AddLabel(status, "Tap a button", 38, kMuted);
    const Ref<TapCounter> counter = counterComponent;

    auto makeButton = [&](const std::string& name, glm::vec2 position, glm::vec2 size, Color color, const std::string& text,
                          bool interactable) {
        engine::RectTransform* rect = Ui(scene, name, root, size, {0.5f, 0.0f}, position);
        engine::Image* image = AddPanel(rect, color, static_cast<int>(size.y / 2));
        auto* button = rect->GetSceneObject()->AddComponent<engine::Button>();
        button->Configure({._targetGraphic = image, ._interactable = interactable});
        AddLabel(engine::CreateStretchedUiObject(scene, "Label", rect), text, 46, interactable ? kText : kMuted,
                 engine::Alignment::MiddleCenter, true);
        button->OnClick.Add([counter, text] { counter->Count(text); });
        return button;
    };
    makeButton("Retake", {-250, 260}, {420, 120}, Color(0.45f, 0.48f, 0.58f, 1.0f), "RETAKE", false);
    makeButton("Next", {250, 260}, {420, 120}, kGood, "NEXT", true);

    auto makeRound = [&](const std::string& name, glm::vec2 position, Icon icon, const std::string& what) {
        engine::RectTransform* rect = Ui(scene, name, root, {130, 130}, {0.5f, 0.0f}, position);
        auto* disc = rect->GetSceneObject()->AddComponent<engine::Image>();
        disc->Configure({._picture = engine::UiArt::Disc(130), ._color = kAccent});
        auto* button = rect->GetSceneObject()->AddComponent<engine::Button>();
        button->Configure({._targetGraphic = disc});
        engine::CreateUiObject(scene, "Glyph", rect, {70, 70})
            ->GetSceneObject()
            ->AddComponent<engine::Image>()
            ->Configure({._picture = IconPicture(icon, 80), ._color = kText, ._raycastTarget = false});
        button->OnClick.Add([counter, what] { counter->Count(what); });
    };
    makeRound("ZoomOut", {-380, 90}, Icon::ZoomOut, "ZOOM OUT");
    makeRound("Smile", {-130, 90}, Icon::Smile, "SMILE");
    makeRound("Star", {130, 90}, Icon::Star, "STAR");
    makeRound("ZoomIn", {380, 90}, Icon::ZoomIn, "ZOOM IN");
    return nullptr;
}

SceneRegistration registration{"bench-ui", Build};

}  // namespace
}  // namespace Corvane::Covertake::App
