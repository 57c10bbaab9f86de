#pragma once
// The scenes the app can build, by name (--scene NAME). Each scene file registers itself with a
// static SceneRegistration; the composition root looks the name up and calls the builder once,
// inside a scene load, before the first frame.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/core/World.h"

namespace engine {
class GlContext;
class Renderer;
}  // namespace engine

namespace Corvane::Covertake::App {

struct SceneContext {
    engine::World& world;
    int screenWidth;
    int screenHeight;
    bool hasRenderer;                    // false when running without a GL context
    engine::GlContext* gl = nullptr;     // the window or offscreen surface, when there is one
    engine::Renderer* renderer = nullptr;
    std::filesystem::path contentDir;    // content/ (JSON data)
    std::filesystem::path assetsDir;     // assets/ (fonts and art)
};

using SceneBuilder = std::function<void(SceneContext&)>;

class SceneRegistry {
public:
    static std::map<std::string, SceneBuilder>& All();
    static const SceneBuilder* Find(const std::string& name);
};

struct SceneRegistration {
    SceneRegistration(std::string name, SceneBuilder builder) {
        SceneRegistry::All()[std::move(name)] = std::move(builder);
    }
};

}  // namespace Corvane::Covertake::App
