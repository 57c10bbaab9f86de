#include "game/records/ServiceBase.h"

#include "engine/core/World.h"
#include "engine/platform/PersistentStore.h"
#include "game/records/SaturatingSum.h"

namespace Corvane::Covertake {

ServiceBase::ServiceBase(std::string serviceClassName) : _tutorialKey(std::move(serviceClassName) + "_showedtutorialsCount") {}

engine::PersistentStore& ServiceBase::Store() const {
    return engine::StoreOf(*this, "The tutorial counter " + _tutorialKey);
}

int ServiceBase::_showedtutorialsCount() const { return Store().GetInt(_tutorialKey, 0); }

void ServiceBase::_showedtutorialsCount(int value) { Store().SetInt(_tutorialKey, value); }

TutorialState ServiceBase::CountPlayAndDecideTutorial() {
    // The count keeps growing past the limit; at the largest value it stays there, so a long-played
    // stage never wraps round to a negative count and shows its hints again.
    _showedtutorialsCount(SaturatingAdd(_showedtutorialsCount(), 1));
    return _isNeedShowTutorial() ? TutorialState::InProgress : TutorialState::Disabled;
}

}  // namespace Corvane::Covertake
