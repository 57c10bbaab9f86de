#include "game/records/ServiceBase.h"

#include "engine/platform/PersistentStore.h"

namespace Corvane::Covertake {

ServiceBase::ServiceBase(std::string serviceClassName) : _tutorialKey(std::move(serviceClassName) + "_showedtutorialsCount") {}

int ServiceBase::_showedtutorialsCount() const { return engine::CurrentStore().GetInt(_tutorialKey, 0); }

void ServiceBase::_showedtutorialsCount(int value) { engine::CurrentStore().SetInt(_tutorialKey, value); }

TutorialState ServiceBase::CountPlayAndDecideTutorial() {
    _showedtutorialsCount(_showedtutorialsCount() + 1);
    return _isNeedShowTutorial() ? TutorialState::InProgress : TutorialState::Disabled;
}

}  // namespace Corvane::Covertake
