#include "game/support/SocialSdkWrapper.h"

#include "engine/platform/Log.h"
#include "game/sdk/SocialSdk.h"

namespace Corvane::Quillrun {

void SocialSdkWrapper::OnCreate() {
    Corvane::Covertake::Sdk::SocialSdk& sdk = Corvane::Covertake::Sdk::CurrentSocialSdk();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // The callback may come later; it holds a handle, so a wrapper destroyed meanwhile is skipped.
    engine::Ref<SocialSdkWrapper> self(this);
    sdk.Init([self] {
        if (self) self->InitCallback();
    });
}

void SocialSdkWrapper::InitCallback() {
    Corvane::Covertake::Sdk::SocialSdk& sdk = Corvane::Covertake::Sdk::CurrentSocialSdk();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        engine::Log("Failled to initialize " + sdk.ProductName() + " SDK");
    }
}

}  // namespace Corvane::Quillrun
