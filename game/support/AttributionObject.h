#pragma once
// Brings up the attribution SDK before the first frame and reports the install once per
// installation: the "install" event is sent while the store has no "Install" key, and the key is
// stored only once the SDK says the event is safely handed over, so an event that could not be
// written is sent again at a later start. Nothing in the game calls it.

#include "engine/core/Component.h"

namespace Corvane::Quillrun {

class AttributionObject final : public engine::Component {
public:
    static constexpr const char* kInstallKey = "Install";

protected:
    void OnStart() override;
};

}  // namespace Corvane::Quillrun
