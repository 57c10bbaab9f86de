#pragma once
// BackgroundService: the background stage. The player picks the backdrop's colour from the palette;
// each pick swaps the scene backdrop's material at once, and Complete pays MaxReward when the
// backdrop's main colour is the level's right one, MinReward otherwise. It also colours the
// reference shot's backdrop copy and makes random background records.
//
// Tutorial: the first three enabled stages show the hand on the right colour with Complete locked,
// until the backdrop first shows the right colour (then Done: colours locked, Complete free).

#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Completion.h"
#include "game/records/StageRun.h"
#include "engine/async/Task.h"
#include "engine/core/Fields.h"
#include "game/studio/BG.h"
#include "game/camera/BackgroundView.h"
#include "game/records/BackgroundData.h"
#include "game/records/BackgroundModel.h"
#include "game/records/BackgroundResult.h"
#include "game/records/ServiceBase.h"

namespace Corvane::Covertake {

class BackgroundService final : public ServiceBase {
    using Palette = std::vector<engine::Ref<BackgroundModel>>;
    ENGINE_FIELDS_EXTENDING(ServiceBase,
                            (Required, Palette, _backgrounds),
                            (Required, engine::Ref<BackgroundView>, _backgroundView),
                            (Internal, engine::Ref<BG>, _background))

public:
    BackgroundService() : ServiceBase("BackgroundService") {}

    void Initialize(BackgroundData backgroundData);
    // Runs the stage on the backdrop. A disabled stage completes at once with reward 0 (nothing
    // shown, counter and backdrop untouched). Fails when Initialize has not been called.
    engine::Task<BackgroundResult> StartBackgroundService(engine::Ref<BG> background, std::shared_ptr<engine::Picture> reference);
    // Gives the backdrop the right material when the stage is enabled; otherwise leaves it.
    void SetupRightBG(engine::Ref<BG> bg);
    // A random palette entry, MinReward 100, MaxReward 200, enabled. Fails on an empty palette.
    BackgroundData GenerateRandomData();
    // MaxReward when the running stage's backdrop shows the right colour, MinReward otherwise.
    int GetFinalReward();
    std::shared_ptr<engine::Picture> StandartIcon() const override;

    void OnSelectedColorChanged(ColorElement* colorElement);

    // Two materials match when their main colours are equal (squared RGBA distance below 1e-10).
    static bool ColorsMatch(const engine::Material& a, const engine::Material& b);

    const Palette& Backgrounds() const { return _backgrounds; }
    const engine::Ref<BackgroundView>& View() const { return _backgroundView; }
    const std::optional<BackgroundData>& CurrentBackgroundData() const { return _backgroundData; }

protected:
    void OnCreate() override;

private:
    const BackgroundData& RequireData() const;
    std::shared_ptr<engine::Material> RightMaterial() const;
    // DONE: hides the screen and completes the run with the backdrop's reward.
    void OnCompleteClicked();

    std::optional<BackgroundData> _backgroundData;
    StageRun<BackgroundResult> _run;
};

}  // namespace Corvane::Covertake
