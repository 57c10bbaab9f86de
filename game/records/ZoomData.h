#pragma once

namespace Corvane::Covertake {

// The zoom stage's record: the right framing, or an automatic (skipped) stage.
class ZoomData {
public:
    enum class ZoomLevel : int { FullHeight = 0, Waist = 1, Head = 2 };

    ZoomData() = default;
    ZoomData(int maxReward, int minReward, bool isAuto, ZoomLevel zoomLevel)
        : _minReward(minReward), _maxReward(maxReward), _isAuto(isAuto), _targetZoomLevel(zoomLevel) {}

    ZoomLevel TargetZoomLevel() const { return _targetZoomLevel; }
    bool IsAuto() const { return _isAuto; }
    int MinReward() const { return _minReward; }
    int MaxReward() const { return _maxReward; }

    // The zoom share that frames a level: Waist 0.5, Head 1, anything else 0.
    static float ZoomLevelToPercentage(ZoomLevel zoomLevel);
    // A zoom share (0 widest, 1 closest) to the level it frames; bounds belong to the lower level and
    // a share that is not a number counts as the closest.
    static ZoomLevel PercentageToZoomLevel(float percentage);

private:
    int _minReward = 100;
    int _maxReward = 200;
    bool _isAuto = false;
    ZoomLevel _targetZoomLevel = ZoomLevel::FullHeight;
};

}  // namespace Corvane::Covertake
