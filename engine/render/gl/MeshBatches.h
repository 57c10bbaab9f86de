#pragma once
// The renderer's mesh drawing, internal to the GL backend: the mesh programs (one source, built per
// lighting, texturing and arrangement of lights), the frame's lights as uniforms, the per-instance
// data, the draw-order key that groups renderers into instanced batches, view-frustum culling, and
// the upload of a mesh with its instance attributes.

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {
class Mesh;
class MeshRenderer;
class Texture2D;
}  // namespace engine

namespace engine::gl {

constexpr int kMaxLights = 4;

// One renderer's per-instance attributes, as the vertex shader reads them.
struct InstanceData {
    float model[16];
    float normal[9];
    float color[4];
};
static_assert(sizeof(InstanceData) == 29 * sizeof(float));

// The variants of the mesh program, built from one source with defines.
enum class Lighting { Unlit, Lit };
enum class Texturing { None, Textured };

// The arrangement of lights a lit program is built for: how many directional or spot lights, and
// which of them are spots (bit i for light i).
struct LightLayout {
    int count = 0;
    unsigned spots = 0;
    bool operator==(const LightLayout&) const = default;

    // The defines that build a program for this arrangement.
    std::string Defines() const {
        std::string text = "#define LIGHT_COUNT " + std::to_string(count) + "\nconst bool kSpotLight[" +
                           std::to_string(kMaxLights) + "] = bool[" + std::to_string(kMaxLights) + "](";
        for (int i = 0; i < kMaxLights; ++i) text += std::string(i ? ", " : "") + ((spots >> i) & 1u ? "true" : "false");
        return text + ");\n";
    }
};

struct MeshProgram {
    GLuint program = 0;
    GLint viewProjection = -1;
    GLint texture = -1;
    GLint cameraPosition = -1;
    GLint lightPosition = -1;
    GLint lightDirection = -1;
    GLint lightColor = -1;
    GLint ambientSky = -1;
    GLint ambientGround = -1;
    GLint power = -1;
    GLint strength = -1;

    GLint lightRange = -1;

    // `layout` matters to lit programs only.
    void Load(const std::string& name, Lighting lighting, Texturing texturing, LightLayout layout = {});
};

struct LightUniforms {
    int count = 0;
    LightLayout layout;
    glm::vec4 position[kMaxLights]{};
    glm::vec4 direction[kMaxLights]{};
    glm::vec4 color[kMaxLights]{};
    glm::vec4 range{0.0f};
    glm::vec3 ambientSky{0.0f};
    glm::vec3 ambientGround{0.0f};

    void Add(const Light::Setup& setup, glm::vec3 position, glm::vec3 forward);
};

// Binds a mesh program with the camera's view and, for a lit program, the frame's lights.
void BindMeshProgram(const MeshProgram& program, const glm::mat4& viewProjection, glm::vec3 cameraPosition,
                     const LightUniforms* lights);

// Draw-order key of a batch: what must match for renderers to share one instanced draw.
struct BatchKey {
    DrawQueue queue;
    BlendMode blend;
    Mesh* mesh;
    ShaderKind shader;
    Texture2D* texture;
    float smoothness;
    bool mirrored;
    auto Tie() const { return std::tie(queue, blend, mesh, shader, texture, smoothness, mirrored); }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
    bool operator==(const BatchKey& o) const { return Tie() == o.Tie(); }
};

// A run of sorted items drawn with one instanced call.
struct Batch {
    std::size_t first;
    std::size_t count;
    float nearest;
};

struct FrameItem {
    MeshRenderer* renderer;
    BatchKey key;
    std::uint32_t layerMask;
    glm::vec3 position;
    glm::vec3 center;  // world bounding sphere
    float radius;
    InstanceData instance;
};
// What of a camera's image its depth-tested items can reach, in normalized device coordinates. A
// depth clear is needed only there: elsewhere nothing tests depth, and on a software rasteriser
// clearing it costs as much per byte as drawing. Unbounded when an item reaches the camera plane.
struct DepthReach {
    bool empty = true;
    bool bounded = true;
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{-std::numeric_limits<float>::max()};

    // Widens the reach by a world-space sphere (with `viewProjection` the camera's).
    void Add(const glm::mat4& viewProjection, glm::vec3 center, float radius);
};

// A pixel rectangle [x0, x1) x [y0, y1) of the bound framebuffer.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    long Area() const { return static_cast<long>(x1 - x0) * static_cast<long>(y1 - y0); }
};

// The pixels of the viewport (x, y, width, height) that `reach` covers, with a margin for the
// rasteriser's rounding; empty when nothing is reached.
PixelRect ReachedPixels(const DepthReach& reach, int x, int y, int width, int height);

// The six planes of a view-projection matrix (inward normals in xyz, offset in w).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m);
bool SphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 center, float radius);

// Uploads the mesh's vertices and indices when they changed since the last upload, and points its
// vertex array's instance attributes at the shared instance buffer.
void CheckedUpload(Mesh& mesh, GLuint instanceBuffer);
// Points the bound mesh's instance attributes at `firstInstance` in the instance buffer.
void PointInstances(GLuint instanceBuffer, std::size_t firstInstance);

}  // namespace engine::gl
