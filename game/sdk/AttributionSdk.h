#pragma once
// The mobile attribution SDK the game starts at launch, as an interface with a local stand-in.
//
//   AttributionSdk          developer key, initialisation, named events with string parameters
//   OutboxAttributionSdk    the stand-in the game ships: appends each event as one JSON line to an
//                           outbox file in the data folder, flushed to disk before SendEvent returns
//   AttributionSettings     the developer key and callback receiver name: environment, settings file
//                           or the build's default
//   CurrentAttributionSdk   the process-wide instance the start-up glue talks to
//
// The developer key is a secret of the build: nothing here prints, logs or writes it to the outbox.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game/sdk/SocialSdk.h"

namespace Corvane::Covertake::Sdk {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    virtual void SetDeveloperKey(const std::string& developerKey) = 0;
    virtual void Init(const std::string& developerKey, const std::string& receiverObjectName) = 0;
    // Sends one event. True once the event is safely handed over (for the outbox: written and synced
    // to disk); false when it was not, so the caller can try again at a later start.
    virtual bool SendEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) = 0;
    // Sends an event the receiver must get once per installation (the install itself): true when it
    // is handed over now or was handed over before. A start cut short between the hand-over and the
    // caller's record of it then does not send it twice.
    virtual bool SendEventOnce(const std::string& eventName, const std::map<std::string, std::string>& parameters) = 0;
};

class OutboxAttributionSdk final : public AttributionSdk {
public:
    static constexpr const char* kOutboxFileName = "attribution-outbox.jsonl";

    explicit OutboxAttributionSdk(std::filesystem::path dataDir);

    void SetDeveloperKey(const std::string& developerKey) override { _developerKey = developerKey; }
    void Init(const std::string& developerKey, const std::string& receiverObjectName) override;
    // Appends {"event": name, "parameters": {...}, "receiver": name} and fsyncs the file. A failure
    // (folder gone, disk full, not initialised) is logged without the key and returns false.
    bool SendEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) override;
    // Looks for the event in the outbox first (unreadable or damaged lines count as other events).
    bool SendEventOnce(const std::string& eventName, const std::map<std::string, std::string>& parameters) override;

    const std::filesystem::path& OutboxFile() const { return _outbox; }

private:
    std::filesystem::path _outbox;
    std::string _developerKey;
    std::string _receiver;
    bool _initialized = false;
};

struct AttributionSettings {
    static constexpr const char* kDefaultDeveloperKey = "Cv7kLq2Xr9Tn4Wb6Hy3Zp8";  // 22 letters and digits
    static constexpr const char* kDefaultReceiverName = "AttributionObject";
    static constexpr const char* kKeyVariable = "COVERTAKE_ATTRIBUTION_KEY";
    static constexpr const char* kReceiverVariable = "COVERTAKE_ATTRIBUTION_RECEIVER";
    static constexpr const char* kSettingsFileName = "attribution.json";

    std::string developerKey = kDefaultDeveloperKey;
    std::string receiverName = kDefaultReceiverName;

    // Each setting from its environment variable when set and not empty, else from
    // <dataDir>/attribution.json ({"developerKey": "...", "receiverName": "..."}) when the file has
    // it, else the build's default. An unreadable settings file is logged (never its contents) and
    // ignored.
    static AttributionSettings Load(const std::filesystem::path& dataDir);
};

// The instance the glue uses. Borrowed, as CurrentSocialSdk. Throws std::logic_error when none is set.
AttributionSdk& CurrentAttributionSdk();
// Returns the instance it replaces (or null).
AttributionSdk* SetCurrentAttributionSdk(AttributionSdk* sdk);
// The settings the glue uses; the build's defaults until set.
const AttributionSettings& CurrentAttributionSettings();
void SetCurrentAttributionSettings(AttributionSettings settings);

// The shipped stand-ins made current for the lifetime of this object (the app holds one per run);
// the previous instances come back when it ends.
class ScopedLocalSdks {
public:
    explicit ScopedLocalSdks(const std::filesystem::path& dataDir);
    ~ScopedLocalSdks();
    ScopedLocalSdks(const ScopedLocalSdks&) = delete;
    ScopedLocalSdks& operator=(const ScopedLocalSdks&) = delete;

private:
    SocialSdk* _previousSocial;
    AttributionSdk* _previousAttribution;
    AttributionSettings _previousSettings;
    LocalSocialSdk _social;
    OutboxAttributionSdk _attribution;
};

}  // namespace Corvane::Covertake::Sdk
