#pragma once

#include "game/records/ServiceDataBase.h"

namespace Corvane::Covertake {

// The magazine text stage's record.
class TextData : public ServiceDataBase {
public:
    TextData() = default;
    TextData(bool isEnabled, int maxReward, int minReward) : ServiceDataBase(maxReward, minReward), _isEnableService(isEnabled) {}

    bool IsEnabled() const override { return _isEnableService; }

private:
    bool _isEnableService = false;
};

}  // namespace Corvane::Covertake
