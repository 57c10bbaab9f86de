#pragma once

#include "engine/core/Object.h"

namespace Corvane::Covertake {

// A data asset with no state of its own: the player's progress, read from and written to the
// persistent store on every access (no cache).
class PlayerData : public engine::Object {
public:
    static constexpr const char* kLevelIndexKey = "LevelIndex";
    static constexpr const char* kMoneyKey = "Money";

    // Zero-based; screens show it plus one.
    int LevelIndex() const;
    void LevelIndex(int value);
    int Money() const;
    void Money(int value);
};

}  // namespace Corvane::Covertake
