#include "app/scenes/FinishingShowcase.h"

#include <algorithm>
#include <future>
#include <string>

#include <fmt/format.h>

#include "engine/async/Awaiters.h"
#include "engine/async/Task.h"
#include "engine/compose/Compose.h"
#include "engine/platform/Log.h"
#include "engine/platform/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerGestures.h"
#include "game/finishing/TextItemView.h"

namespace Corvane::Covertake::App {

namespace {

using engine::Anchored;
using engine::Stretched;

// Plays the showcase: each step waits some frames, writes pointer gestures aimed at the screens'
// elements and waits for the stages to answer.
class FinishingScript final : public engine::Component {
    ENGINE_FIELDS((Internal, engine::Ref<MainCamera>, _rig))

public:
    void Attach(FinishingShowcaseScene* scene, engine::Ref<MainCamera> rig) {
        _scene = scene;
        _rig = std::move(rig);
    }

protected:
    void OnStart() override { Play().Forget(); }

private:
    static engine::Task<void> Frames(int count) {
        for (int i = 0; i < count; ++i) co_await engine::NextFrame();
    }
    static void Mark(const std::string& what) {
        engine::Log(fmt::format("finishing showcase: {} at frame {}", what, engine::Time::FrameCount()));
    }
    // Places a finished cover as the boss ending does: under the placeholder keeping local values,
    // then scaled to fit it.
    static void Show(engine::SceneObject& cover, engine::RectTransform& placeholder) {
        auto* rect = engine::AsRectTransform(cover.GetTransform());
        rect->SetParent(&placeholder, engine::Transform::Keep::LocalPose);
        const glm::vec2 size = rect->Size();
        const glm::vec2 room = placeholder.Size();
        const float scale = std::min(room.x / size.x, room.y / size.y);
        rect->LocalScale({scale, scale, 1.0f});
    }

    engine::Task<void> Play() {
        FinishingStages& stages = _scene->stages;
        engine::PointerScript& pointer = _scene->pointer;
        co_await Frames(10);

        // ---- Retouch: the level asks for Sepia ----------------------------------------------------
        stages.retouch->Initialize(RetouchData(200, 100, stages.FindEffect("Sepia")));
        engine::Task<RetouchResult> retouch = stages.retouch->StartRetouch(_rig);
        Mark("retouch started");
        co_await Frames(50);
        Mark("previews shown");
        const auto& views = stages.retouch->EffectViews();
        engine::TapOn(pointer, *engine::AsRectTransform(views.at(2)->GetTransform()));  // Cool: not the one
        co_await Frames(40);
        engine::TapOn(pointer, *engine::AsRectTransform(views.at(stages.retouch->RightSpriteIndex())->GetTransform()));
        co_await Frames(10);
        Mark("right look chosen");
        co_await Frames(50);
        engine::TapOn(pointer, *engine::AsRectTransform(stages.retouchDone->GetTransform()));
        const RetouchResult retouched = co_await retouch;
        Mark(fmt::format("retouch done, reward {}", retouched.Reward));

        // ---- Magazine text ---------------------------------------------------------------------------
        stages.text->Initialize(TextData(true, 200, 100));
        engine::Task<TextResult> text = stages.text->StartTextService(retouched.Sprite);
        co_await Frames(20);
        engine::RectTransform& cover = stages.text->Cover();
        const engine::Rect coverRect = cover.ScreenRect();
        const auto at = [&](float x, float y) {
            return glm::vec2(coverRect.x + coverRect.width * x, coverRect.y + coverRect.height * y);
        };
        const auto dragItem = [&](std::size_t index, glm::vec2 to, int frames) {
            TextItemView* item = stages.text->OfferedItems().at(index);
            pointer.Drag(engine::ScreenCenter(item->InnerImage()->GetRectTransform()), to, frames);
        };
        dragItem(0, at(0.5f, 0.885f), 40);
        Mark("title drag started");
        co_await Frames(60);
        // The lines down the side columns (the tray shows four at a time).
        dragItem(0, at(0.24f, 0.63f), 20);
        co_await Frames(35);
        dragItem(3, at(0.24f, 0.49f), 20);
        co_await Frames(35);
        dragItem(2, at(0.78f, 0.56f), 20);
        co_await Frames(30);
        Mark("cover laid out");
        co_await Frames(40);
        engine::TapOn(pointer, *engine::AsRectTransform(stages.textNext->GetTransform()));
        const TextResult laidOut = co_await text;
        Mark(fmt::format("cover done, reward {}", laidOut.Reward));

        // ---- The automatic cover -------------------------------------------------------------------
        stages.text->Initialize(TextData(false, 200, 100));
        const TextResult automatic = co_await stages.text->StartTextService(retouched.Sprite);
        Show(*laidOut.Magazine, *_scene->enabledPlaceholder);
        Show(*automatic.Magazine, *_scene->automaticPlaceholder);
        _scene->enabledPlaceholder->GetSceneObject()->GetTransform().Parent()->GetSceneObject()->SetActive(true);
        Mark("both covers shown");
    }

    FinishingShowcaseScene* _scene = nullptr;
};

}  // namespace

std::unique_ptr<FinishingShowcaseScene> BuildFinishingShowcase(SceneContext& context) {
    // The cover texts are drawn on loading threads while the set is built.
    std::future<DrawnCoverTexts> coverTexts = DrawCoverTextsInBackground(context.contentDir);
    auto value = std::make_unique<FinishingShowcaseScene>();
    value->servicesStore.emplace(context.world.Services(), value->store);
    value->set = BenchSet::Build(context.world.GetScene());
    // The rig holds still and the side camera rests: the stages capture the set as it stands.
    if (auto* glide = value->set.rig->GetComponent<BenchSet::RigGlide>()) glide->Enabled(false);
    value->set.periodicCapture->Enabled(false);
    value->art = std::make_unique<GameArt>();

    engine::Compose ui(context.world.GetScene());
    engine::Compose templates(context.world.Templates());
    engine::RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<engine::EventSystem>("EventSystem");
    ScreenContext screens{context.world, ui, templates, root, context.contentDir, context.assetsDir, *value->art};
    value->stages = BuildFinishingStages(screens, std::move(coverTexts));

    // Where the finished covers are shown at the end, as the boss ending shows one.
    engine::Image* shelf = ui.Panel(root, "Covers", engine::Centered({1040.0f, 1000.0f}, {0.0f, -40.0f}), kPanelColor, 36);
    ui.Label(shelf, "Caption", Anchored({0.5f, 1.0f}, {0.0f, -50.0f}, {1000.0f, 60.0f}),
             value->art->Text("YOUR COVER   /   AUTOMATIC", kHintSize));
    value->enabledPlaceholder = ui.Rect(shelf, "Laid Out", Anchored({0.25f, 0.47f}, {0.0f, 0.0f}, {480.0f, 853.0f}));
    value->automaticPlaceholder = ui.Rect(shelf, "Automatic", Anchored({0.75f, 0.47f}, {0.0f, 0.0f}, {480.0f, 853.0f}));
    shelf->GetSceneObject()->SetActive(false);

    auto* script = ui.Object<FinishingScript>("Finishing Script");
    script->Attach(value.get(), value->set.rig);
    context.world.GetInput().Listen(engine::InputSource::Script);
    FinishingShowcaseScene* scene = value.get();
    context.world.Driver([scene, &world = context.world] { scene->pointer.Play(world.GetInput(), engine::Time::UnscaledDeltaTime()); });

    engine::CheckReferences(context.world.GetScene());
    engine::CheckReferences(context.world.Templates());
    return value;
}

namespace {

SceneRegistration registration{"finishing", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    return BuildFinishingShowcase(context);
}};

}  // namespace
}  // namespace Corvane::Covertake::App
