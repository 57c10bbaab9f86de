#include "game/sdk/SocialSdk.h"

#include <stdexcept>

#include "engine/platform/Log.h"

namespace Corvane::Covertake::Sdk {
using engine::Log;
using engine::LogError;
namespace {
SocialSdk* gCurrent = nullptr;
}

void LocalSocialSdk::Init(std::function<void()> onInitComplete) {
    _initialized = true;
    if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::ActivateApp() {
    ++_activations;
    Log("Social SDK: app activated");
}

SocialSdk& CurrentSocialSdk() {
    if (!gCurrent) throw std::logic_error("No social SDK is set (SetCurrentSocialSdk)");
    return *gCurrent;
}

SocialSdk* SetCurrentSocialSdk(SocialSdk* sdk) {
    SocialSdk* previous = gCurrent;
    gCurrent = sdk;
    return previous;
}

}  // namespace Corvane::Covertake::Sdk
