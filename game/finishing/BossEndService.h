#pragma once
// The boss ending of every level: one of three boss reactions chosen by the share of right stages,
// the photo taken in the photograph stage, the finished cover, and the reward panel. The reward is
// added to the stored money before the player taps take; two seconds after the tap the ending clears
// itself.
//
// The photo and the cover enter with UiTween entrance animations on `_photoRoot` and
// `_magazineRoot`, which play when those objects are activated. With a recap, the level's stage icons
// are stamped right or wrong as the ending opens; with a money counter, it shows the money before the
// reward, and after the take it counts up to the new money while the coins fly to it. The reward
// panel's own label keeps the money before the reward.

#include <memory>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"
#include "game/finishing/BossEndView.h"
#include "game/hud/MoneyCounter.h"
#include "game/hud/StageElement.h"
#include "game/records/PlayerData.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class BossEndService final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::RectTransform>, _magazinePlaceholder),
                  (Required, engine::Ref<engine::UiTween>, _magazineRoot),
                  (Required, engine::Ref<engine::Image>, _photoImage),
                  (Required, engine::Ref<engine::UiTween>, _photoRoot),
                  (Required, engine::Ref<engine::SceneObject>, _moneyBag),
                  (Required, engine::Ref<BossEndView>, _bossEndView),
                  (Required, std::vector<engine::Ref<engine::SceneObject>>, _boses),  // low, middle, high share
                  // The stage recap (one icon per stage, stamped right or wrong once the ending shows)
                  // and the money counter that the reward's coins fly to: optional.
                  (Optional, engine::Ref<engine::Transform>, _recapRow),
                  (Optional, engine::Ref<StageElement>, _recapPrefab),  // an object template
                  (Optional, engine::Ref<MoneyCounter>, _moneyCounter),
                  (Internal, std::vector<engine::Ref<StageElement>>, _recap))

public:
    // Takes over `magazine` (placed under the placeholder, clipped by a mask, destroyed at the end),
    // shows `photoSprite`, adds `reward` to the stored money (saturating) before waiting for take,
    // and completes two seconds after the tap.
    engine::Task<void> ShowEnding(engine::Ref<engine::SceneObject> magazine, std::shared_ptr<engine::Picture> photoSprite,
                                  int reward, float percentage, engine::Ref<PlayerData> playerData);

    // The recap the next ending shows: one icon per entry (a stage's icon and whether it was right),
    // in order, replacing the last level's; stamped when the ending shows. Nothing without a row.
    void SetRecap(const std::vector<std::pair<std::shared_ptr<engine::Picture>, bool>>& stages);
    const std::vector<engine::Ref<StageElement>>& Recap() const { return _recap; }

    // Shows the reaction for a share: high above 0.72, middle above 0.34, low otherwise (strict).
    void SetupBoss(float percentage);

    const engine::Ref<BossEndView>& View() const { return _bossEndView; }
    const std::vector<engine::Ref<engine::SceneObject>>& Bosses() const { return _boses; }
};

}  // namespace Corvane::Covertake
