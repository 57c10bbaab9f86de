#include "game/records/LevelData.h"

namespace Corvane::Covertake {

int LevelData::StagesCount() const {
    int count = 0;
    if (_characterSelectionData.TakesPlace()) ++count;
    if (!_zoomData.IsAuto()) ++count;
    if (_photographLevelData.AnimationData()) ++count;
    if (_effectsData.IsEnableService()) ++count;
    if (_backgroundData.IsEnableService()) ++count;
    if (_textData.IsEnabled()) ++count;
    return count;
}

}  // namespace Corvane::Covertake
