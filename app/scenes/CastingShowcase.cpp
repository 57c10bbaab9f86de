#include "app/scenes/CastingShowcase.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/async/Awaiters.h"
#include "engine/async/Task.h"
#include "engine/compose/Compose.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerGestures.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/SmoothDampTransform.h"

namespace Corvane::Covertake::App {

// Plays the rounds of the showcase by writing taps into the scene's pointer script.
class CastingDirector final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<CharacterSelectionService>, _selection),
                  (Required, engine::Ref<PhotographService>, _photograph),
                  (Required, engine::Ref<MainCamera>, _rig),
                  (Required, engine::Ref<engine::Button>, _next),
                  (Required, engine::Ref<engine::Button>, _complete))

public:
    void Script(engine::PointerScript* script) { _script = script; }

protected:
    void OnStart() override { _run = Run(); }

private:
    static void Note(const std::string& what) {
        engine::Log(fmt::format("casting: {0} at frame {1}", what, engine::Time::FrameCount()));
    }

    engine::Task<> Frames(int count) {
        for (int i = 0; i < count; ++i) co_await engine::NextFrame();
    }

    void TapOn(const engine::Ref<engine::Button>& button) {
        engine::TapOn(*_script, *button->GetSceneObject()->GetComponent<engine::RectTransform>());
    }

    // The target photo: the model frozen in the level's pose, drawn by the rig's camera when a
    // renderer is present (the pose's own picture otherwise). Posing starts from there.
    engine::Task<std::shared_ptr<engine::Picture>> ReferenceShot(engine::Ref<ShootingModel> model) {
        const engine::Ref<AnimationData> pose = _photograph->Data().AnimationData();
        engine::RenderService* renderer = engine::RenderService::Of(engine::World::Current());
        if (!renderer) co_return pose->Icon();
        _photograph->SetupRightShootingModel(model);
        co_await engine::NextFrame();  // the pose is applied at the animation step
        const int width = std::max(1, static_cast<int>(engine::Screen::Width() * 0.65f));
        const int height = std::max(1, static_cast<int>(engine::Screen::Height() * 0.65f));
        co_return Stagecraft::Common::CameraScrenCapture::TextureToSprite(
            renderer->RenderToTexture(*_rig->Camera(), width, height));
    }

    engine::Task<> Run() {
        const std::vector<engine::Ref<AnimationData>> poses = _photograph->PossibleAnimations();
        for (int round = 1;; ++round) {
            // A woman is wanted; the tutorial's line-up starts with a man.
            _selection->Initiazlie(CharacterSelectionData(200, 100, 2, 2, false));
            engine::Task<CharacterSelectionResult> selecting = _selection->SelectCharacter(_rig->Camera());
            Note(fmt::format("round {0}: selection starts", round));
            while (_selection->Selector()->SelectedCharacter()->IsMale()) {
                co_await Frames(30);
                TapOn(_next);
                Note("next tapped");
                co_await Frames(24);
            }
            co_await Frames(40);
            TapOn(_complete);
            Note("done tapped");
            const CharacterSelectionResult chosen = co_await selecting;
            Note(fmt::format("model confirmed, reward {0}", chosen.Reward));

            const engine::Ref<AnimationData> pose = poses.at(static_cast<std::size_t>(round - 1) % poses.size());
            _photograph->Initialize(PhotographLevelData(200, 100, pose));
            const std::shared_ptr<engine::Picture> reference = co_await ReferenceShot(chosen.SelectedModel);
            engine::Task<PhotographResult> shooting = _photograph->StartPhotohraph(_rig, chosen.SelectedModel, reference);
            Note(fmt::format("photograph of {0} starts", pose->TransitionTriggerName()));
            // The shutter a little after the pose has entered its window.
            const engine::Ref<ShootingModel> model = chosen.SelectedModel;
            // The model starts from the key pose; the tap comes on the next pass through the window.
            int inside = 0;
            bool leftWindow = false;
            while (inside < 12) {
                co_await engine::NextFrame();
                const bool match = model->MatchCheck(pose, pose, model->Animator()->CurrentStateSample(0));
                leftWindow = leftWindow || !match;
                inside = match && leftWindow ? inside + 1 : 0;
            }
            _script->Tap({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
            Note("shutter tapped");
            const PhotographResult shot = co_await shooting;
            Note(fmt::format("photograph done, reward {0}", shot.Reward));

            engine::Destroy(model->GetSceneObject());
            co_await Frames(30);
        }
    }

    engine::PointerScript* _script = nullptr;
    engine::Task<> _run;
};

CastingShowcaseScene::CastingShowcaseScene() : scopedStore(store) {}

CastingShowcaseScene::~CastingShowcaseScene() {
    if (world) world->Driver({});
}

namespace {

void BuildSet(engine::Compose& build) {
    using engine::Color;
    using engine::Material;
    using engine::ShaderKind;
    auto paper = Material::Create(ShaderKind::Lit, Color(0.72f, 0.70f, 0.68f, 1.0f), "Backdrop Paper");
    paper->Smoothness(0.0f);
    build.Mesh(nullptr, "Studio Sweep", engine::Mesh::StudioSweep(40.0f, 22.0f, 12.0f, 2.6f, 8), paper, {0.0f, 0.0f, -3.4f});
    engine::StudioLightSet::Default({0.0f, 1.1f, 0.0f}).Build(build.GetScene());
}

MainCamera* BuildRig(engine::Compose& build) {
    const engine::Camera::Setup view{._fieldOfView = 36.0f, ._nearClipPlane = 0.1f, ._farClipPlane = 60.0f,
                                     ._backgroundColor = engine::Color(0.1f, 0.1f, 0.11f)};
    // The whole model, arms raised, fits the set band between the progress bar and the controls.
    const glm::vec3 eye(0.0f, 1.25f, -8.2f);
    engine::Camera* camera =
        build.Camera("Main Camera", nullptr, eye, engine::LookRotation(glm::vec3(0.0f, 1.08f, 0.0f) - eye), view);
    auto* smoothing = engine::Add<Stagecraft::Common::SmoothDampTransform>(camera);
    auto* capture = engine::Add<Stagecraft::Common::CameraScrenCapture>(camera);
    return engine::Add<MainCamera>(camera, {._camera = camera,
                                            ._smoothDamp = smoothing,
                                            ._cameraScrenCapture = capture});
}

}  // namespace

std::unique_ptr<CastingShowcaseScene> BuildCastingShowcase(SceneContext& context) {
    auto value = std::make_unique<CastingShowcaseScene>();
    value->servicesStore.emplace(context.world.Services(), value->store);
    value->world = &context.world;
    value->art = std::make_unique<GameArt>();
    engine::Compose ui(context.world.GetScene());
    engine::Compose templates(context.world.Templates());

    BuildSet(ui);
    value->rig = BuildRig(ui);
    engine::RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<engine::EventSystem>("EventSystem");

    ScreenContext screens{context.world, ui, templates, root, context.contentDir, context.assetsDir, *value->art};
    value->stages = BuildCastingStages(screens);
    CastingStages& stages = value->stages;
    value->director = ui.Object<CastingDirector>(
        "CastingDirector", nullptr,
        {stages.characterSelection, stages.photograph, value->rig, stages.nextButton, stages.completeButton});
    value->director->Script(&value->script);

    context.world.GetInput().Listen(engine::InputSource::Script);
    engine::PointerScript* script = &value->script;
    context.world.Driver([script, world = &context.world] {
        script->Play(world->GetInput(), engine::Time::UnscaledDeltaTime());
    });

    engine::CheckReferences(context.world.GetScene());
    engine::CheckReferences(context.world.Templates());
    return value;
}

namespace {

SceneRegistration registration{"casting", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    return BuildCastingShowcase(context);
}};

}  // namespace
}  // namespace Corvane::Covertake::App
