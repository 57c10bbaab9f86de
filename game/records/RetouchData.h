#pragma once

#include "engine/core/Object.h"

namespace Stagecraft::Common {
class CameraScrenCapture;
}

namespace Corvane::Covertake {

// The retouch stage's record: the object template of the right retouch filter.
class RetouchData {
public:
    RetouchData() = default;
    RetouchData(int maxReward, int minReward, engine::Ref<Stagecraft::Common::CameraScrenCapture> cameraEffect)
        : _cameraEffect(std::move(cameraEffect)), _isEnableService(true), _minReward(minReward), _maxReward(maxReward) {}

    // A record that leaves the stage out but still names what it would pay (see BackgroundData::Disabled).
    static RetouchData Disabled(int maxReward, int minReward) {
        RetouchData data;
        data._maxReward = maxReward;
        data._minReward = minReward;
        return data;
    }

    const engine::Ref<Stagecraft::Common::CameraScrenCapture>& CameraEffect() const { return _cameraEffect; }
    bool IsEnableService() const { return _isEnableService; }
    int MinReward() const { return _minReward; }
    int MaxReward() const { return _maxReward; }

private:
    engine::Ref<Stagecraft::Common::CameraScrenCapture> _cameraEffect;
    bool _isEnableService = false;
    int _minReward = 0;
    int _maxReward = 0;
};

}  // namespace Corvane::Covertake
