#include "game/sdk/AttributionSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace Corvane::Covertake::Sdk {
using engine::Log;
using engine::LogError;
namespace {

AttributionSdk* gCurrent = nullptr;
AttributionSettings& Settings() {
    static AttributionSettings settings;
    return settings;
}

// A settings file's field replaces the build's value only when it is a string that is not empty.
void TakeNonEmptyString(const nlohmann::json& json, const char* field, std::string& value) {
    if (auto found = json.find(field); found != json.end() && found->is_string() && !found->get<std::string>().empty()) {
        value = found->get<std::string>();
    }
}

// Writes all of `text` to the file descriptor; false on any short or failed write.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

OutboxAttributionSdk::OutboxAttributionSdk(std::filesystem::path dataDir) : _outbox(std::move(dataDir) / kOutboxFileName) {}

void OutboxAttributionSdk::Init(const std::string& developerKey, const std::string& receiverObjectName) {
    _developerKey = developerKey;
    _receiver = receiverObjectName;
    _initialized = !developerKey.empty();
}

bool OutboxAttributionSdk::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    if (!_initialized) {
        LogError("Attribution SDK: event '" + eventName + "' not sent: the SDK was not initialised with a developer key");
        return false;
    }
    nlohmann::json line = {{"event", eventName}, {"parameters", nlohmann::json::object()}, {"receiver", _receiver}};
    for (const auto& [key, value] : parameters) line["parameters"][key] = value;
    const std::string text = line.dump() + "\n";

    const int fd = ::open(_outbox.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogError("Attribution SDK: event '" + eventName + "' not sent: cannot open " + _outbox.string() + ": " +
                 std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, text);
    const int writeError = errno;
    const bool synced = written && ::fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !synced || !closed) {
        LogError("Attribution SDK: event '" + eventName + "' not sent: cannot write " + _outbox.string() + ": " +
                 std::strerror(!written ? writeError : (!synced ? syncError : errno)));
        return false;
    }
    return true;
}

bool OutboxAttributionSdk::SendEventOnce(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    std::ifstream in(_outbox);
    for (std::string text; std::getline(in, text);) {
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_object() && line.contains("event") && line["event"] == eventName) {
            Log("Attribution SDK: event '" + eventName + "' was handed over before; not sent again");
            return true;
        }
    }
    return SendEvent(eventName, parameters);
}

AttributionSettings AttributionSettings::Load(const std::filesystem::path& dataDir) {
    AttributionSettings settings;
    const std::filesystem::path file = dataDir / kSettingsFileName;
    std::error_code error;
    if (!dataDir.empty() && std::filesystem::exists(file, error)) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
        if (!in || json.is_discarded() || !json.is_object()) {
            LogError("Attribution settings: " + file.string() + " is not a JSON object; using the build's settings");
        } else {
            TakeNonEmptyString(json, "developerKey", settings.developerKey);
            TakeNonEmptyString(json, "receiverName", settings.receiverName);
        }
    }
    if (const char* key = std::getenv(kKeyVariable); key && *key) settings.developerKey = key;
    if (const char* name = std::getenv(kReceiverVariable); name && *name) settings.receiverName = name;
    return settings;
}

AttributionSdk& CurrentAttributionSdk() {
    if (!gCurrent) throw std::logic_error("No attribution SDK is set (SetCurrentAttributionSdk)");
    return *gCurrent;
}

AttributionSdk* SetCurrentAttributionSdk(AttributionSdk* sdk) {
    AttributionSdk* previous = gCurrent;
    gCurrent = sdk;
    return previous;
}

const AttributionSettings& CurrentAttributionSettings() { return Settings(); }
void SetCurrentAttributionSettings(AttributionSettings settings) { Settings() = std::move(settings); }

ScopedLocalSdks::ScopedLocalSdks(const std::filesystem::path& dataDir)
    : _previousSocial(nullptr), _previousAttribution(nullptr), _previousSettings(Settings()), _attribution(dataDir) {
    _previousSocial = SetCurrentSocialSdk(&_social);
    _previousAttribution = SetCurrentAttributionSdk(&_attribution);
    SetCurrentAttributionSettings(AttributionSettings::Load(dataDir));
}

ScopedLocalSdks::~ScopedLocalSdks() {
    SetCurrentSocialSdk(_previousSocial);
    SetCurrentAttributionSdk(_previousAttribution);
    SetCurrentAttributionSettings(std::move(_previousSettings));
}

}  // namespace Corvane::Covertake::Sdk
