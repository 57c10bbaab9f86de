#include "game/support/AttributionObject.h"

#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "engine/sdk/AttributionSdk.h"
#include "game/support/AttributionEventName.h"

namespace Corvane::Quillrun {

void AttributionObject::OnStart() {
    engine::Log("Start AttributionObject");
    engine::sdk::AttributionSdk& sdk = engine::sdk::CurrentAttributionSdk();
    const engine::sdk::AttributionSettings& settings = engine::sdk::CurrentAttributionSettings();
    sdk.SetDeveloperKey(settings.developerKey);
    sdk.Init(settings.developerKey, settings.receiverName);
    engine::PersistentStore& store = engine::CurrentStore();
    if (store.HasKey(kInstallKey)) return;
    if (!sdk.SendEvent(AttributionEventName::install, {})) {
        engine::LogError("The install event was not sent; it is sent again at the next start");
        return;
    }
    store.SetInt(kInstallKey, 1);
}

}  // namespace Corvane::Quillrun
