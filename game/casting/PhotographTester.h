#pragma once
// PhotographTester: a development helper for trying the photograph stage in a scene of its own. It
// holds a level and the photograph service, waits 5 seconds before its first frame and does nothing
// more; the game never uses it.

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/casting/PhotographService.h"
#include "game/records/LevelData.h"

namespace Corvane::Covertake::Test {

class PhotographTester final : public engine::Component {
    ENGINE_FIELDS((Optional, engine::Ref<LevelData>, _levelData),
                  (Optional, engine::Ref<PhotographService>, _photographService))

protected:
    void OnStart() override { _waiting = Wait(); }

private:
    engine::Task<> Wait();

    engine::Task<> _waiting;
};

}  // namespace Corvane::Covertake::Test
