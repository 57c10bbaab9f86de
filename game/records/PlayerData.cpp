#include "game/records/PlayerData.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "game/records/SaturatingSum.h"

namespace Corvane::Covertake {

int PlayerData::LevelIndex() const { return _store->GetInt(kLevelIndexKey, 0); }
void PlayerData::LevelIndex(int value) { _store->SetInt(kLevelIndexKey, value); }
int PlayerData::Money() const { return _store->GetInt(kMoneyKey, 0); }
void PlayerData::Money(int value) { _store->SetInt(kMoneyKey, value); }

bool PlayerData::LevelPaid() const {
    const engine::PersistentStore& store = *_store;
    return store.HasKey(kPaidLevelIndexKey) && store.GetInt(kPaidLevelIndexKey) == LevelIndex();
}

int PlayerData::PayLevel(int reward) {
    const int level = LevelIndex();
    const int before = Money();
    if (LevelPaid()) {
        engine::Log(fmt::format("Level index {0} was paid before: money {1}; not paid again", level, before));
        return 0;
    }
    const int after = SaturatingAdd(before, reward);
    const engine::StoreWrite writes[] = {{kMoneyKey, after}, {kPaidLevelIndexKey, level}};
    _store->Commit(writes);
    engine::Log(fmt::format("Paid {0} for level index {1}: money {2} -> {3}", reward, level, before, after));
    return reward;
}

void PlayerData::CompleteLevel() {
    const engine::StoreWrite writes[] = {{kLevelIndexKey, SaturatingAdd(LevelIndex(), 1)},
                                         {kPaidLevelIndexKey, std::nullopt}};
    _store->Commit(writes);
}

}  // namespace Corvane::Covertake
