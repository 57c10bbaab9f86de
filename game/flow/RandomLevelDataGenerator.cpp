#include "game/flow/RandomLevelDataGenerator.h"

#include "engine/platform/Random.h"

namespace Corvane::Covertake {

bool RandomLevelDataGenerator::Hits() {
    const int value = _draw ? _draw(0, 100) : engine::Random::Range(0, 100);
    return value <= kLeaveOutAtMost;
}

LevelData RandomLevelDataGenerator::CreateRandomLevelData() {
    const LevelData& nullData = *_nullData;
    int leftOut = 0;

    CharacterSelectionData characterSelection = _characterSelectionData->GenerateRandomData();
    if (Hits()) {
        characterSelection = nullData.CharacterSelectionData();
        leftOut = 1;
    }
    ZoomData zoom = _zoomService->GenerateRandomZoomData();
    if (Hits()) {
        zoom = nullData.ZoomData();
        ++leftOut;
    }
    PhotographLevelData photograph = _photographService->GenerateRandomPhotographData();
    if (leftOut < kMaxLeftOut && Hits()) {
        photograph = nullData.PhotographLevelData();
        ++leftOut;
    }
    BackgroundData background = _backgroundService->GenerateRandomData();
    if (leftOut < kMaxLeftOut && Hits()) {
        background = nullData.BackgroundData();
        ++leftOut;
    }
    RetouchData retouch = _retouchService->GenerateRandomData();
    if (leftOut < kMaxLeftOut && Hits()) {
        retouch = nullData.EffectsData();
        ++leftOut;
    }
    TextData text(true, 200, 100);
    if (leftOut < kMaxLeftOut && Hits()) text = nullData.TextData();

    return LevelData(characterSelection, zoom, photograph, background, retouch, text);
}

}  // namespace Corvane::Covertake
