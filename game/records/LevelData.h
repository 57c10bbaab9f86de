#pragma once

#include "engine/core/Object.h"
#include "game/records/BackgroundData.h"
#include "game/records/CharacterSelectionData.h"
#include "game/records/PhotographLevelData.h"
#include "game/records/RetouchData.h"
#include "game/records/TextData.h"
#include "game/records/ZoomData.h"

namespace Corvane::Covertake {

// A data asset: one level, a record per player stage.
class LevelData : public engine::Object {
public:
    LevelData() = default;
    LevelData(class CharacterSelectionData characterSelectionData, class ZoomData zoomData,
              class PhotographLevelData photographLevelData, class BackgroundData backgroundData, RetouchData effectsData,
              class TextData textData)
        : _characterSelectionData(std::move(characterSelectionData)),
          _zoomData(std::move(zoomData)),
          _photographLevelData(std::move(photographLevelData)),
          _backgroundData(std::move(backgroundData)),
          _effectsData(std::move(effectsData)),
          _textData(std::move(textData)) {}

    const class CharacterSelectionData& CharacterSelectionData() const { return _characterSelectionData; }
    const class ZoomData& ZoomData() const { return _zoomData; }
    const class PhotographLevelData& PhotographLevelData() const { return _photographLevelData; }
    const class BackgroundData& BackgroundData() const { return _backgroundData; }
    const RetouchData& EffectsData() const { return _effectsData; }
    const class TextData& TextData() const { return _textData; }

    // How many of the six stages take place in this level (0 to 6).
    int StagesCount() const;

private:
    class CharacterSelectionData _characterSelectionData;
    class ZoomData _zoomData;
    class PhotographLevelData _photographLevelData;
    class BackgroundData _backgroundData;
    RetouchData _effectsData;
    class TextData _textData;
};

}  // namespace Corvane::Covertake
