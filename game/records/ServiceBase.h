#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/records/TutorialState.h"

namespace engine {
class PersistentStore;
class Picture;
}

namespace Corvane::Covertake {

// The base of the six stage services: the stage's icon and the per-stage tutorial counter.
//
// The counter lives in the save of the service's world (World::Services().store) under
// "<service class name>_showedtutorialsCount"; each service passes its class name to the
// constructor, so the key and the rule are written once here. Reading or counting in a world without
// a store throws.
class ServiceBase : public engine::Component {
    ENGINE_FIELDS((Optional, std::shared_ptr<engine::Picture>, _standartIcon))

public:
    static constexpr int _maxTutorialCount = 4;

    explicit ServiceBase(std::string serviceClassName);

    // The icon to show for this stage in the current level, or none. The base shows none; a service
    // returns _standartIcon while its record enables the stage.
    virtual std::shared_ptr<engine::Picture> StandartIcon() const { return nullptr; }

    // ---- Tutorial counter ----------------------------------------------------------------------
    int _showedtutorialsCount() const;
    void _showedtutorialsCount(int value);
    // The one tutorial rule: hints show while fewer than _maxTutorialCount plays were counted, so on
    // the first three plays of a stage. Every stage asks this (or takes the state Count... returns).
    bool _isNeedShowTutorial() const { return _showedtutorialsCount() < _maxTutorialCount; }
    // Every enabled run of a stage begins here: counts the play, then decides by the rule above,
    // hints on (InProgress) on the first three plays, off (Disabled) from the fourth on.
    TutorialState CountPlayAndDecideTutorial();

    const std::string& TutorialKey() const { return _tutorialKey; }

    void SetStandartIcon(std::shared_ptr<engine::Picture> icon) { _standartIcon = std::move(icon); }

private:
    engine::PersistentStore& Store() const;

    std::string _tutorialKey;
};

}  // namespace Corvane::Covertake
