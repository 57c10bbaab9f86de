/*
 * Holds the scene builders in a function-local static, so registrations run during static
 * initialisation find the map already constructed.
 */
#include "app/SceneRegistry.h"

namespace Corvane::Covertake::App {

std::map<std::string, SceneBuilder>& SceneRegistry::All() {
    static std::map<std::string, SceneBuilder> scenes;
    return scenes;
}

const SceneBuilder* SceneRegistry::Find(const std::string& name) {
    auto& all = All();
    auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

}  // namespace Corvane::Covertake::App
