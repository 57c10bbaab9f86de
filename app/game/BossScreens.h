#pragma once
// The boss screens of the game scene: the briefing at the start of a level and the verdict with the
// reward at its end. Both cover the whole screen (built over the canvas root, their content in the
// centred portrait column) and start inactive; each service's object is its screen.

#include <array>
#include <future>
#include <vector>

#include "app/game/BossArt.h"
#include "app/game/ScreenContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/finishing/BossEndService.h"
#include "game/finishing/BossStartService.h"
#include "game/finishing/CoinFlight.h"
#include "game/hud/StageElement.h"

namespace Corvane::Covertake::App {

struct BossScreens {
    engine::Ref<BossStartService> bossStart;
    engine::Ref<BossStartView> bossStartView;
    engine::Ref<engine::Label> startLevel;
    engine::Ref<engine::Label> startShootName;
    engine::Ref<engine::Label> startMoney;
    engine::Ref<engine::Transform> startIcons;

    engine::Ref<BossEndService> bossEnd;
    engine::Ref<BossEndView> bossEndView;
    std::array<engine::Ref<engine::SceneObject>, 3> reactions;  // angry, so-so, delighted
    engine::Ref<engine::Image> photo;
    engine::Ref<engine::RectTransform> magazinePlaceholder;
    engine::Ref<engine::Label> winMoney;
    engine::Ref<engine::Label> currentMoney;
    engine::Ref<engine::Button> take;
    engine::Ref<CoinFlight> coins;
    engine::Ref<MoneyCounter> moneyCounter;  // the ending's money, counting the reward in
};

// Builds both screens under `screenRoot` (the canvas root: they cover it whole) with their content
// in `column` (the portrait column of 1080 canvas units across). `stageElement` is the stage icon
// template the briefing clones. `briefingPortrait` is the briefing's boss painted ahead
// (PaintBriefingInBackground(), started early in the build: his torso and head layers); without it,
// they are painted here. The verdict's portraits are painted in the background after the first frame and are
// complete before the verdict first shows.
BossScreens BuildBossScreens(ScreenContext& context, engine::RectTransform* screenRoot, StageElement* stageElement,
                             std::future<std::vector<BossPortraitPixels>> briefingPortrait = {});

}  // namespace Corvane::Covertake::App
