#include "game/records/PlayerData.h"

#include "engine/platform/PersistentStore.h"

namespace Corvane::Covertake {

int PlayerData::LevelIndex() const { return engine::CurrentStore().GetInt(kLevelIndexKey, 0); }
void PlayerData::LevelIndex(int value) { engine::CurrentStore().SetInt(kLevelIndexKey, value); }
int PlayerData::Money() const { return engine::CurrentStore().GetInt(kMoneyKey, 0); }
void PlayerData::Money(int value) { engine::CurrentStore().SetInt(kMoneyKey, value); }

}  // namespace Corvane::Covertake
