#include "game/support/AttributionObject.h"

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "game/sdk/AttributionSdk.h"
#include "game/support/AttributionEventName.h"

namespace Corvane::Quillrun {

void AttributionObject::OnStart() {
    engine::Log("Start AttributionObject");
    Corvane::Covertake::Sdk::AttributionSdk& sdk = Corvane::Covertake::Sdk::CurrentAttributionSdk();
    const Corvane::Covertake::Sdk::AttributionSettings& settings = Corvane::Covertake::Sdk::CurrentAttributionSettings();
    sdk.SetDeveloperKey(settings.developerKey);
    sdk.Init(settings.developerKey, settings.receiverName);
    engine::PersistentStore& store = engine::StoreOf(*this, "The install mark");
    if (store.HasKey(kInstallKey)) return;
    if (!sdk.SendEvent(AttributionEventName::install, {})) {
        engine::LogError("The install event was not sent; it is sent again at the next start");
        return;
    }
    store.SetInt(kInstallKey, 1);
}

}  // namespace Corvane::Quillrun
