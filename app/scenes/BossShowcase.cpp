// "--scene boss-screens": see BossShowcase.h.

#include "app/scenes/BossShowcase.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "engine/async/Awaiters.h"
#include "engine/compose/Compose.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "game/art/Icon.h"
#include "game/records/ServiceBase.h"
#include "game/hud/StageElementTemplate.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Anchored;
using engine::Centered;
using engine::Color;
using engine::Stretched;

// A stage of the showcase level: it always shows its icon.
class ShowcaseBossStage final : public ServiceBase {
public:
    ShowcaseBossStage() : ServiceBase("ShowcaseBossStage") {}
    std::shared_ptr<engine::Picture> StandartIcon() const override { return _standartIcon; }
};

// A studio-coloured picture standing in for a capture, `width` x `height`.
std::shared_ptr<engine::Picture> StandInPhoto(int width, int height, Color top, Color bottom) {
    auto texture = engine::Texture2D::Create(width, height);
    texture->Name("Stand-in photo");
    for (int y = 0; y < height; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(height - 1);
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width - 1);
            const float figure = std::hypot((u - 0.5f) * 2.2f, (v - 0.62f) * 1.1f) < 0.28f || (std::abs(u - 0.5f) < 0.16f && v < 0.5f) ? 1.0f : 0.0f;
            Color c(bottom.r + (top.r - bottom.r) * v, bottom.g + (top.g - bottom.g) * v, bottom.b + (top.b - bottom.b) * v, 1.0f);
            c = Color(c.r + (0.12f - c.r) * figure, c.g + (0.40f - c.g) * figure, c.b + (0.46f - c.b) * figure, 1.0f);
            texture->SetPixel(x, y, engine::Color32::FromColor(c));
        }
    }
    texture->Apply(engine::MipmapUpdate::Keep);
    return engine::Picture::Create(texture, engine::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
}

// Plays the briefing for two seconds, then the verdict (which waits for take).
class BossShowcaseDriver final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<BossStartView>, _startView),
                  (Required, engine::Ref<BossEndService>, _end),
                  (Required, engine::Ref<engine::SceneObject>, _cover),
                  (Required, std::vector<engine::Ref<ServiceBase>>, _stages),
                  (Required, engine::Ref<PlayerData>, _playerData),
                  (Optional, float, _percentage, 0.9f))

protected:
    void OnStart() override { Run().Forget(); }

private:
    engine::Task<void> Run() {
        engine::SceneObject* start = _startView->GetSceneObject();
        start->SetActive(true);
        _startView->Initalize(_stages, _playerData->Money(), _playerData->LevelIndex());
        co_await engine::Seconds(2.0f);
        start->SetActive(false);
        co_await _end->ShowEnding(_cover, StandInPhoto(270, 480, Color(0.86f, 0.62f, 0.55f), Color(0.55f, 0.35f, 0.32f)), 700,
                                  _percentage, _playerData);
    }
};

}  // namespace

std::unique_ptr<BossShowcaseScene> BuildBossShowcase(SceneContext& context, float percentage) {
    // The briefing's portrait is painted on a loading thread while the rest is built.
    std::future<std::vector<BossPortraitPixels>> portraits = PaintBriefingInBackground();
    auto value = std::make_unique<BossShowcaseScene>();
    value->store.SetInt(PlayerData::kMoneyKey, 500);
    value->store.SetInt(PlayerData::kLevelIndexKey, 2);
    value->art = std::make_unique<GameArt>();
    value->servicesStore.emplace(context.world.Services(), value->store);
    value->playerData = std::make_unique<PlayerData>(value->store);
    engine::Compose ui(context.world.GetScene());
    engine::Compose templates(context.world.Templates());
    engine::RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<engine::EventSystem>("EventSystem");
    ScreenContext screenContext{context.world, ui, templates, root, context.contentDir, context.assetsDir, *value->art};
    StageElement* element = BuildStageElementTemplate(templates);
    value->screens = BuildBossScreens(screenContext, root, element, std::move(portraits));

    std::vector<engine::Ref<ServiceBase>> stages;
    for (Icon icon : {Icon::User, Icon::Magnifier, Icon::Camera, Icon::Palette, Icon::Text}) {
        stages.emplace_back(ui.Object<ShowcaseBossStage>("Stage", nullptr, {IconPicture(icon, 96)}));
    }
    // The stand-in cover: a picture with a title, as a top-level UI element like the text stage's.
    engine::Image* cover = ui.Image(root, "Cover", Centered({540.0f, 960.0f}),
                                    {._picture = StandInPhoto(270, 480, Color(0.95f, 0.80f, 0.70f), Color(0.70f, 0.45f, 0.40f))});
    ui.Label(cover, "Title", Anchored({0.5f, 1.0f}, {0.0f, -90.0f}, {520.0f, 140.0f}),
             value->art->Text("COVERTAKE", 80.0f, Color(0.95f, 0.2f, 0.3f, 1.0f)));
    ui.Label(cover, "Subtitle", Anchored({0.5f, 0.0f}, {0.0f, 120.0f}, {520.0f, 60.0f}), value->art->Text("The new faces", 40.0f));
    cover->GetSceneObject()->SetActive(false);  // the ending shows it once placed
    ui.Object<BossShowcaseDriver>("Driver", nullptr,
                                  {value->screens.bossStartView, value->screens.bossEnd, cover->GetSceneObject(), stages,
                                   value->playerData.get(), percentage});
    engine::CheckReferences(context.world.GetScene());
    engine::CheckReferences(context.world.Templates());
    return value;
}

namespace {

SceneRegistration registration{"boss-screens", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    return BuildBossShowcase(context);
}};

}  // namespace
}  // namespace Corvane::Covertake::App
