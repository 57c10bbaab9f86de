#include "engine/platform/DataDir.h"

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {

// An empty or relative value is ignored, as the XDG base directory rules ask.
const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return nullptr;
    }
    return value;
}

}  // namespace

std::filesystem::path DefaultDataDir(const std::filesystem::path& programFolder) {
    if (const char* xdg = AbsoluteEnv("XDG_DATA_HOME")) {
        return std::filesystem::path(xdg) / programFolder;
    }
    if (const char* home = AbsoluteEnv("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / programFolder;
    }
    throw std::runtime_error(
        "Cannot find the data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path "
        "(use --data-dir)");
}

}  // namespace engine
