#pragma once
// The social-network SDK the game starts at launch, as an interface with a local stand-in.
//
//   SocialSdk          is-initialised query, initialisation with a completion callback, app activation
//   LocalSocialSdk     the stand-in the game ships: initialises at once and logs each activation
//   CurrentSocialSdk   the process-wide instance the start-up glue talks to
//
// The completion callback of Init may run inside the call or later (a real SDK answers from its own
// loop; test doubles script both). All calls are main-thread only.

#include <functional>
#include <string>

namespace Corvane::Covertake::Sdk {

class SocialSdk {
public:
    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Starts initialisation; `onInitComplete` runs once when it has ended, successfully or not.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // Reports that the app was activated.
    virtual void ActivateApp() = 0;
    // The product name used in log lines ("Failled to initialize <name> SDK").
    virtual std::string ProductName() const = 0;
};

class LocalSocialSdk final : public SocialSdk {
public:
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    std::string ProductName() const override { return "Local Social"; }

    int Activations() const { return _activations; }

private:
    bool _initialized = false;
    int _activations = 0;
};

// The instance the glue uses. Borrowed: whoever sets it keeps it alive until it is replaced or
// cleared. Throws std::logic_error when none is set.
SocialSdk& CurrentSocialSdk();
// Returns the instance it replaces (or null).
SocialSdk* SetCurrentSocialSdk(SocialSdk* sdk);

}  // namespace Corvane::Covertake::Sdk
