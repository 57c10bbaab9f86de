#include "app/autoplay/StagePlayer.h"

#include <algorithm>

#include "app/autoplay/StagePlayers.h"
#include "app/game/GameScene.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/art/TutorialPointer.h"
#include "game/studio/ShootingModel.h"

namespace Corvane::Covertake::App {

std::unique_ptr<StagePlayer> MakeStagePlayer(GamePhase phase, GameScene& scene, engine::World& world, bool wantRight) {
    switch (phase) {
        case GamePhase::Introduction: return std::make_unique<BriefingPlayer>(scene);
        case GamePhase::CharacterSelection: return std::make_unique<CharacterSelectionPlayer>(scene, wantRight);
        case GamePhase::Zoom: return std::make_unique<ZoomPlayer>(*scene.camera.zoom, wantRight);
        case GamePhase::Photograph: return std::make_unique<PhotographPlayer>(scene, world, wantRight);
        case GamePhase::Background: return std::make_unique<BackgroundPlayer>(scene, wantRight);
        case GamePhase::Retouch: return std::make_unique<RetouchPlayer>(scene, wantRight);
        case GamePhase::Text: return std::make_unique<TextPlayer>(scene);
        case GamePhase::Ending: return std::make_unique<EndingPlayer>(scene);
        default: return nullptr;  // captures and the reference shot play on their own
    }
}

bool Shown(const engine::SceneObject& object) { return object.ActiveInHierarchy() && !object.IsMarkedForDestroy(); }

bool Shown(const engine::Component& component) {
    const engine::SceneObject* object = component.GetSceneObject();
    return object && Shown(*object);
}

engine::RectTransform* RectOf(const engine::Component& component) {
    return engine::AsRectTransform(const_cast<engine::Component&>(component).GetTransform());
}

glm::vec2 CenterOf(const engine::Component& component) {
    engine::RectTransform* rect = RectOf(component);
    return rect ? rect->ScreenRect().Center() : glm::vec2(0.0f);
}

glm::vec2 ReferencePoint(float x, float yFromTop) {
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const float scale = std::min(width / 1080.0f, height / 1920.0f);
    return {width * 0.5f + (x - 540.0f) * scale, height * 0.5f - (yFromTop - 960.0f) * scale};
}

TutorialPointer* ActiveHand(const engine::Component& root) {
    for (TutorialPointer* hand : root.GetSceneObject()->GetComponentsInChildren<TutorialPointer>()) {
        if (Shown(*hand) && hand->Target()) return hand;
    }
    return nullptr;
}

ShootingModel* ModelOnSet(engine::World& world) {
    for (engine::Transform* root : world.GetScene().Roots()) {
        engine::SceneObject* object = root->GetSceneObject();
        if (object->IsMarkedForDestroy() || !object->ActiveInHierarchy()) continue;
        if (auto* model = object->GetComponent<ShootingModel>()) return model;
    }
    return nullptr;
}

}  // namespace Corvane::Covertake::App
