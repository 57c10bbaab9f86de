#include "game/records/ZoomData.h"

namespace Corvane::Covertake {

float ZoomData::ZoomLevelToPercentage(ZoomLevel zoomLevel) {
    switch (zoomLevel) {
        case ZoomLevel::Waist: return 0.5f;
        case ZoomLevel::Head: return 1.0f;
        default: return 0.0f;
    }
}

ZoomData::ZoomLevel ZoomData::PercentageToZoomLevel(float percentage) {
    // Single-precision thresholds, compared in single precision.
    constexpr float kFullHeightUpTo = 0.3f;
    constexpr float kWaistUpTo = 0.6f;
    if (percentage <= kFullHeightUpTo) return ZoomLevel::FullHeight;
    if (percentage <= kWaistUpTo) return ZoomLevel::Waist;
    return ZoomLevel::Head;  // above 0.6, and NaN (every comparison with it is false)
}

}  // namespace Corvane::Covertake
