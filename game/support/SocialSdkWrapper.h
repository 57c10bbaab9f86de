#pragma once
// Brings up the social-network SDK when the game starts: when created, activates the app at once if
// the SDK is initialised, otherwise initialises it and activates the app from the completion callback
// (or logs the failure). Nothing in the game calls it.

#include "engine/core/Component.h"

namespace Corvane::Quillrun {

class SocialSdkWrapper final : public engine::Component {
protected:
    void OnCreate() override;

private:
    void InitCallback();
};

}  // namespace Corvane::Quillrun
