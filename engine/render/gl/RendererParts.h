#pragma once
// What the renderer's files share, internal to the GL backend: its GPU state and frame data, and
// where and how one camera draws.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/gl/MeshBatches.h"
#include "engine/render/gl/PostPasses.h"
#include "engine/render/gl/Renderer.h"

namespace engine {

class PostEffect;

struct Renderer::Gpu {
    gl::MeshProgram unlit[2];  // [textured]
    // Lit programs ([textured]), one pair for each arrangement of lights met so far.
    struct LitPrograms {
        gl::LightLayout layout;
        gl::MeshProgram programs[2];
    };
    std::vector<LitPrograms> lit;
    gl::PostProgram post;
    GLuint farDepthProgram = 0;
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    std::uint64_t generation = 0;
    gl::ScratchImages scratch;

    // Frame data, kept between frames so that a steady frame allocates nothing.
    std::vector<Camera*> cameras;
    std::vector<gl::FrameItem> items;
    std::vector<std::size_t> order;
    std::vector<gl::InstanceData> instances;
    std::vector<gl::Batch> batches;
    std::vector<PostEffect*> effects;
    gl::LightUniforms lights;
    gl::LightUniforms defaultLights;  // the studio set, for scenes without live lights
    int frame = 0;
    // What the camera being drawn reaches with depth-tested items, and the pixels whose depth its
    // clear left to be set to far just before they are first tested (none: nothing left).
    gl::DepthReach depthReach;
    gl::PixelRect farDepth;

    Gpu();
    ~Gpu();
    // The lit programs for `layout`, built the first time it is met.
    const LitPrograms& LitFor(const gl::LightLayout& layout);

    // Sets depth to far inside `farDepth` (with the depth state of the batches after it restored) and
    // forgets the rectangle.
    void DrawFarDepth(GLboolean depthMask);

    RenderTarget& AcquireScratch(int width, int height) { return scratch.Acquire(width, height, frame); }
    void ReleaseScratch() { scratch.Release(frame); }
};

// Where one camera draws: its pixel rectangle in its target, the framebuffer it ends in, and the
// scratch image its post effects start from (none without effects).
struct Renderer::CameraPass {
    RenderTarget* target = nullptr;  // null: the screen
    int fullWidth = 0, fullHeight = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width = 0, height = 0;
    RenderTarget* scene = nullptr;

    // Whether the camera's pixels are all of its target.
    bool CoversTarget() const { return x0 == 0 && y0 == 0 && width == fullWidth && height == fullHeight; }
};

// The camera's view, from the real pixel size drawn into.
struct Renderer::CameraView {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
