#pragma once
// The GL halves of the render assets and the calls that make, refresh and name them. Internal to the
// GL backend (and to tests and benchmarks that look at GL state). Every call needs a GL context.
//
// Each half remembers the context generation it was made in: a half of a context that is gone is
// made again, and its old names are forgotten rather than deleted.

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/render/GpuResource.h"

namespace engine {
class ColorLut;
class Mesh;
class RenderTarget;
class Texture2D;
}  // namespace engine

namespace engine::gl {

// ---- Texture2D ----------------------------------------------------------------------------------
// The texture's GL name, uploading first when the CPU copy, the mipmaps wanted or the sampler
// settings changed since the last upload. A compressed texture whose smaller levels are still being
// encoded in the background (Texture2D::SmallerLevelsPending) is uploaded from level 0 alone and
// sampled from it for the rest of that frame; its first use in a later frame adds the smaller levels,
// waiting for their encoder if it has not finished.
GLuint TextureName(Texture2D& texture);
// A renderer's frame begins (what "a later frame" above counts).
void BeginFrame();
// True when the GPU holds the texture's current content and knows every texel of it has alpha 1: an
// RGB24 texture, or a DXT5 one whose alpha blocks say so (RGBA32 textures are not checked).
bool IsOpaqueOnGpu(const Texture2D& texture);
// True when the GPU holds the texture in a compressed format (after its first upload).
bool IsCompressedOnGpu(const Texture2D& texture);

// ---- RenderTarget -------------------------------------------------------------------------------
// Framebuffer and colour texture names, made on first call; throws std::runtime_error naming the
// target when the framebuffer is incomplete. A target may get the framebuffer of a released one of
// its size; it starts transparent black with far depth all the same.
GLuint FramebufferName(RenderTarget& target);
GLuint ColorTextureName(RenderTarget& target);
// Binds the target (null: the screen) as the framebuffer to draw into. A reused framebuffer is
// cleared here, after the binding, so that on a software rasteriser the clear goes with the draws
// that follow rather than costing a round of its own. ByCaller: the caller clears every buffer of
// the whole target next, so the reused one's own clear would only be done twice.
enum class TargetClear { IfReused, ByCaller };
void BindForDrawing(RenderTarget* target, TargetClear clear = TargetClear::IfReused);

// ---- ColorLut -----------------------------------------------------------------------------------
GLuint LutTextureName(ColorLut& lut);

// ---- Mesh ---------------------------------------------------------------------------------------
struct MeshBuffers final : GpuResource {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::uint64_t generation = 0;
    std::uint64_t uploadedVersion = 0;
    MeshBuffers();
    ~MeshBuffers() override;
};
// The mesh's buffers of the current context (made empty when missing or of an old context).
MeshBuffers& BuffersOf(Mesh& mesh);

// ---- Counts -------------------------------------------------------------------------------------
// The GL halves alive now, by asset kind: textures, render targets, meshes, colour tables. Each half
// holds the GL names of one asset, so a count that keeps growing over many levels is a leak.
// `parkedTargets` are framebuffers of released render targets kept for the next target of their size
// (at most kParkedTargetLimit; not in `targets`).
struct LiveObjectCounts {
    int textures = 0;
    int targets = 0;
    int meshes = 0;
    int luts = 0;
    int parkedTargets = 0;
};
inline constexpr int kParkedTargetLimit = 3;
LiveObjectCounts LiveObjects();

// ---- Backend ------------------------------------------------------------------------------------
// Installs the GL backend for the render assets' run-time calls; RemoveBackend takes it away.
void InstallBackend();
void RemoveBackend();

}  // namespace engine::gl
