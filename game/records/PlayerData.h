#pragma once

#include <optional>

#include "engine/core/Object.h"

namespace engine {
class PersistentStore;
}

namespace Corvane::Covertake {

// A data asset with no state of its own: the player's progress, read from and written to the store
// it is given on every access (no cache). The store must outlive it.
//
// A level's reward and the level it pays for are stored together: beside the money, the store
// keeps the index of the level whose reward the money already holds. A level cut short after its
// payment (the game closed on the reward screen) plays again but does not pay again, and the
// mark goes in the same write that moves the level index on.
class PlayerData : public engine::Object {
public:
    static constexpr const char* kLevelIndexKey = "LevelIndex";
    static constexpr const char* kMoneyKey = "Money";
    static constexpr const char* kPaidLevelIndexKey = "PaidLevelIndex";

    explicit PlayerData(engine::PersistentStore& store) : _store(&store) {}

    // Zero-based; screens show it plus one.
    int LevelIndex() const;
    void LevelIndex(int value);
    int Money() const;
    void Money(int value);

    // Whether the money already holds the reward of the level at LevelIndex.
    bool LevelPaid() const;
    // Adds the reward to the money and marks the current level paid, in one commit; returns the
    // amount paid: the reward, or 0 when the level was paid before. The sum saturates.
    int PayLevel(int reward);
    // The level is over: LevelIndex grows by one (saturating) and the paid mark goes, in one commit.
    void CompleteLevel();

private:
    engine::PersistentStore* _store;
};

}  // namespace Corvane::Covertake
