#pragma once
// Makes a level on the spot once the authored levels are used up: every stage service invents a
// fresh record for its stage, and a few stages (at most two) are left out at random by taking that
// stage's record from the left-out level `_nullData`.
//
// A draw leaves a stage out when a random integer in [0, 100) is at most 20 (21 values in 100).
// Character selection and zoom are always drawn for; photograph, background, retouch and text only
// while fewer than two stages are out. Every record maker is called, in stage order, also for a stage
// that is then left out. The draws come from the engine's one random generator, interleaved with the
// makers' own draws, so --seed replays the same levels; tests may put a scripted draw in its place.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/camera/BackgroundService.h"
#include "game/camera/ZoomService.h"
#include "game/casting/CharacterSelectionService.h"
#include "game/casting/PhotographService.h"
#include "game/finishing/RetouchService.h"
#include "game/records/LevelData.h"

namespace Corvane::Covertake {

class RandomLevelDataGenerator final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<CharacterSelectionService>, _characterSelectionData),
                  (Required, engine::Ref<ZoomService>, _zoomService),
                  (Required, engine::Ref<PhotographService>, _photographService),
                  (Required, engine::Ref<BackgroundService>, _backgroundService),
                  (Required, engine::Ref<RetouchService>, _retouchService),
                  (Required, engine::Ref<LevelData>, _nullData))

public:
    static constexpr int kLeaveOutAtMost = 20;  // a draw in [0, 100) at most this leaves the stage out
    static constexpr int kMaxLeftOut = 2;

    // An integer in [a, b); engine::Random::Range unless replaced.
    using Draw = std::function<int(int, int)>;

    // A new level made in memory with the six records chosen as above.
    LevelData CreateRandomLevelData();

    // Replaces the left-out draws (not the makers' own draws); an empty function restores the engine's.
    void DrawSource(Draw draw) { _draw = std::move(draw); }

    const engine::Ref<LevelData>& NullData() const { return _nullData; }

private:
    bool Hits();

    Draw _draw;
};

}  // namespace Corvane::Covertake
