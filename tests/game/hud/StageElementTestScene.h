#pragma once
// Test scenes for the progress bar: the game's stage icon template and a bar with its labels, fills
// and icon row, built with the engine's building vocabulary like the composition root builds them.

#include <memory>
#include <string>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "game/hud/MainView.h"
#include "game/records/ServiceBase.h"
#include "game/hud/StageElementTemplate.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::test {

inline const engine::Color kNormalBacking{0.2f, 0.2f, 0.3f, 1.0f};
inline const engine::Color kSelectedBacking{1.0f, 0.8f, 0.1f, 1.0f};

inline std::shared_ptr<engine::Picture> MakeIcon() {
    return engine::Picture::Create(engine::Texture2D::Create(8, 8), engine::Rect{0, 0, 8, 8}, {0.5f, 0.5f});
}

// A stage service whose icon is whatever the test gives it.
class IconService final : public ServiceBase {
public:
    IconService() : ServiceBase("IconService") {}
    std::shared_ptr<engine::Picture> StandartIcon() const override { return _standartIcon; }
};

// The stage icon template as the game builds it, in the test colours, into `scene`.
inline StageElement* BuildStageElement(engine::Scene& scene) {
    engine::Compose build(scene);
    return BuildStageElementTemplate(build, nullptr, {.backing = kNormalBacking, .selected = kSelectedBacking});
}

struct ProgressBarScene {
    engine::test::TestWorld world;
    engine::Canvas* canvas;
    MainView* view;
    engine::RectTransform* content;
    engine::Label* levelText;
    engine::Label* moneyText;
    engine::SceneObject* progressBar;
    engine::Label* progressText;
    engine::Image* progressImage;
    engine::Image* circleImage;
    engine::SceneObject* reasonLine;
    engine::Label* reasonText;

    ProgressBarScene() {
        engine::Compose ui(world.GetScene());
        canvas = ui.Canvas("Canvas");
        engine::RectTransform* bar = ui.Rect(&canvas->Root(), "MainView", engine::Centered({1000, 300}));
        content = ui.Rect(bar, "Content", engine::Centered({900, 140}));
        engine::Add<engine::HorizontalLayoutGroup>(content, {._spacing = 10, ._childAlignment = engine::Alignment::MiddleCenter});
        levelText = ui.Label(bar, "Level", engine::Centered({300, 60}), {});
        moneyText = ui.Label(bar, "Money", engine::Centered({300, 60}), {});
        engine::RectTransform* progress = ui.Rect(bar, "ProgressBar", engine::Centered({900, 40}));
        progressBar = progress->GetSceneObject();
        progressText = ui.Label(progress, "ProgressText", engine::Centered({300, 60}), {});
        progressImage = ui.Image(progress, "Fill", engine::Centered({900, 40}),
                                 {._type = engine::Image::Type::Filled, ._fillMethod = engine::Image::FillMethod::Horizontal,
                                  ._fillOrigin = engine::Image::FillOrigin::Left});
        circleImage = ui.Image(progress, "Circle", engine::Centered({80, 80}),
                               {._type = engine::Image::Type::Filled, ._fillMethod = engine::Image::FillMethod::Radial360,
                                ._fillOrigin = engine::Image::FillOrigin::Top});
        reasonText = ui.Label(bar, "Reason", engine::Centered({600, 60}), {});
        reasonLine = reasonText->GetSceneObject();
        reasonLine->SetActive(false);
        view = engine::Add<MainView>(bar, {BuildStageElement(world.Templates()), content, levelText, moneyText, progressBar,
                                           progressText, progressImage, circleImage, reasonLine, reasonText});
    }

    // A service with an icon (or none) on its own object.
    IconService* Service(const std::string& name, std::shared_ptr<engine::Picture> icon) {
        auto* service = world.Create(name)->AddComponent<IconService>();
        service->SetStandartIcon(std::move(icon));
        return service;
    }
};

}  // namespace Corvane::Covertake::test
