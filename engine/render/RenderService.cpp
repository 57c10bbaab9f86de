/*
 * Keeps a world's current renderer in a slot among that world's systems and sends off-screen draws
 * through it. Renderers enter and leave the slot themselves. Lookups read it on each call, so code
 * that asks after the renderer has gone gets nullptr from Of or an exception from Require.
 */
#include "engine/render/RenderService.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {
// The world's slot for its renderer.
struct RenderServiceSlot {
    RenderService* service = nullptr;
};
}  // namespace

RenderService* RenderService::Of(World& world) {
    const RenderServiceSlot* slot = world.FindSystem<RenderServiceSlot>();
    return slot ? slot->service : nullptr;
}

RenderService& RenderService::Require(World& world, const char* what) {
    RenderService* service = Of(world);
    if (!service) throw std::runtime_error(std::string(what) + " needs a renderer, and this world has none");
    return *service;
}

void RenderService::RegisterWith(World& world) {
    // The newest renderer of a world serves it.
    world.System<RenderServiceSlot>().service = this;
}

void RenderService::UnregisterFrom(World& world) {
    // Clears the slot only while it still names this renderer. If A registers and then B, A's
    // departure must leave B in place.
    if (RenderServiceSlot* slot = world.FindSystem<RenderServiceSlot>(); slot && slot->service == this) {
        slot->service = nullptr;
    }
}

std::shared_ptr<Texture2D> RenderToTexture(Camera& camera, int width, int height) {
    const SceneObject* object = camera.GetSceneObject();
    World* world = object ? World::Of(object->GetScene()) : nullptr;
    if (!world) throw std::runtime_error("RenderToTexture: the camera belongs to no world");
    return RenderService::Require(*world, "RenderToTexture").RenderToTexture(camera, width, height);
}

}  // namespace engine
