/*
 * Creates off-screen targets and holds the one that read-back uses. Create checks the request and
 * rounds the depth, and the object records both the asked and the granted bits. The GPU side is
 * attached later by the backend.
 */
#include "engine/render/RenderTarget.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {
std::shared_ptr<RenderTarget>& ActiveSlot() {
    // Shared by both Active overloads. The slot owns its target, so an active target stays alive
    // until another, or nullptr, replaces it.
    static std::shared_ptr<RenderTarget> active;
    return active;
}
}  // namespace

int GrantedDepthBits(int requested) {
    if (requested <= 0) return 0;
    if (requested <= 16) return 16;
    if (requested <= 24) return 24;
    return 32;
}

std::shared_ptr<RenderTarget> RenderTarget::Create(int width, int height, int depthBits) {
    if (width < 1 || height < 1) {
        throw std::invalid_argument("RenderTarget: invalid size " + std::to_string(width) + "x" + std::to_string(height));
    }
    if (depthBits < 0) throw std::invalid_argument("RenderTarget: negative depth request " + std::to_string(depthBits));
    return std::shared_ptr<RenderTarget>(new RenderTarget(width, height, depthBits, GrantedDepthBits(depthBits)));
}

RenderTarget::RenderTarget(int width, int height, int requestedDepth, int depthBits)
    : _width(width), _height(height), _requestedDepthBits(requestedDepth), _depthBits(depthBits) {
    Name("RenderTarget");
}

RenderTarget::~RenderTarget() = default;

std::shared_ptr<RenderTarget> RenderTarget::Active() { return ActiveSlot(); }

void RenderTarget::Active(std::shared_ptr<RenderTarget> target) { ActiveSlot() = std::move(target); }

}  // namespace engine
