#pragma once
// Test scenes for the progress bar: a stage icon template (backing, picture, passed and right marks)
// and a bar with its labels, fills and icon row, built the way the composition root builds them.

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiFactory.h"
#include "game/flow/MainView.h"
#include "game/flow/ServiceBase.h"
#include "game/flow/StageElement.h"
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

// Builds a StageElement tree under `parent` in `scene` (a template scene or the live one).
inline StageElement* BuildStageElement(engine::Scene& scene, engine::Transform* parent = nullptr) {
    engine::RectTransform* root = engine::CreateUiObject(scene, "StageElement", parent, {120, 120});
    auto* bg = root->GetSceneObject()->AddComponent<engine::Image>();
    bg->Color(kNormalBacking);
    auto image = [&](const char* name, bool active) {
        engine::RectTransform* rect = engine::CreateUiObject(scene, name, root, {80, 80});
        rect->GetSceneObject()->SetActive(active);
        return rect->GetSceneObject()->AddComponent<engine::Image>();
    };
    engine::Image* main = image("Main", true);
    engine::Image* passed = image("Passed", false);
    engine::Image* success = image("Success", false);
    auto* element = root->GetSceneObject()->AddComponent<StageElement>();
    element->Configure({bg, main, passed, success, kSelectedBacking});
    return element;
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

    ProgressBarScene() {
        engine::Scene& scene = world.GetScene();
        canvas = engine::CreateCanvas(scene, "Canvas");
        engine::RectTransform* bar = engine::CreateUiObject(scene, "MainView", &canvas->Root(), {1000, 300});
        view = bar->GetSceneObject()->AddComponent<MainView>();
        content = engine::CreateUiObject(scene, "Content", bar, {900, 140});
        content->GetSceneObject()->AddComponent<engine::HorizontalLayoutGroup>()->Configure(
            {._spacing = 10, ._childAlignment = engine::Alignment::MiddleCenter});
        auto label = [&](const char* name, engine::Transform* parent) {
            return engine::CreateUiObject(scene, name, parent, {300, 60})->GetSceneObject()->AddComponent<engine::Label>();
        };
        levelText = label("Level", bar);
        moneyText = label("Money", bar);
        progressBar = engine::CreateUiObject(scene, "ProgressBar", bar, {900, 40})->GetSceneObject();
        progressText = label("ProgressText", &progressBar->GetTransform());
        progressImage = engine::CreateUiObject(scene, "Fill", &progressBar->GetTransform(), {900, 40})
                            ->GetSceneObject()
                            ->AddComponent<engine::Image>();
        progressImage->SetFill(engine::Image::FillMethod::Horizontal, engine::Image::FillOrigin::Left);
        circleImage = engine::CreateUiObject(scene, "Circle", &progressBar->GetTransform(), {80, 80})
                          ->GetSceneObject()
                          ->AddComponent<engine::Image>();
        circleImage->SetFill(engine::Image::FillMethod::Radial360, engine::Image::FillOrigin::Top);
        StageElement* prefab = BuildStageElement(world.Templates());
        view->Configure({prefab, content, levelText, moneyText, progressBar, progressText, progressImage, circleImage});
    }

    // A service with an icon (or none) on its own object.
    IconService* Service(const std::string& name, std::shared_ptr<engine::Picture> icon) {
        auto* service = world.Create(name)->AddComponent<IconService>();
        service->SetStandartIcon(std::move(icon));
        return service;
    }
};

}  // namespace Corvane::Covertake::test
