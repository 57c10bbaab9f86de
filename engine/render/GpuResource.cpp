#include "engine/render/GpuResource.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {
GraphicsBackend* gBackend = nullptr;
}  // namespace

GraphicsBackend* GraphicsBackend::Current() { return gBackend; }

GraphicsBackend& GraphicsBackend::Require(const char* what) {
    if (!gBackend) throw std::runtime_error(std::string(what) + " needs a GL context, and none exists");
    return *gBackend;
}

void GraphicsBackend::Install(GraphicsBackend* backend) { gBackend = backend; }

}  // namespace engine
