#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/records/ResultBase.h"

namespace Corvane::Covertake {

// The finished cover (a scene object the boss ending takes over) and how the stage ended.
class TextResult : public ResultBase {
public:
    TextResult() = default;
    TextResult(engine::Ref<engine::SceneObject> magazine, ServiceResult serviceResult, int reward)
        : ResultBase(serviceResult, reward), Magazine(std::move(magazine)) {}

    engine::Ref<engine::SceneObject> Magazine;
};

}  // namespace Corvane::Covertake
