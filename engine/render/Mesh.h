#pragma once
// Mesh: shared triangle geometry kept on the CPU and uploaded to the GPU when it changed.
//
// Vertex streams: positions, normals, uvs, colours (all optional except positions; missing normals
// count as +Y, missing uvs as (0, 0), missing colours as white). Triangles are uint32 indices,
// counter-clockwise as seen from the side the normals point to (front faces). Any edit through the
// setters marks the mesh changed so renderers upload it again.
//
// Builders make the studio's primitives, centred on the origin unless said otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/render/GpuResource.h"

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Mesh final : public Object {
public:
    static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<glm::vec3>& Positions() const { return _positions; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    const std::vector<glm::vec4>& Colors() const { return _colors; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }

    void Positions(std::vector<glm::vec3> positions);
    void Normals(std::vector<glm::vec3> normals);
    void Uvs(std::vector<glm::vec2> uvs);
    void Colors(std::vector<glm::vec4> colors);
    // Throws std::out_of_range when an index names no vertex, std::invalid_argument when the count
    // is not a multiple of 3.
    void Indices(std::vector<std::uint32_t> indices);
    // Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();

    int VertexCount() const { return static_cast<int>(_positions.size()); }
    int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }
    // Axis-aligned box of the positions (kept until the next edit).
    engine::Bounds Bounds() const;
    // Grows with every edit; renderers compare it with what they uploaded.
    std::uint64_t Version() const { return _version; }

    // ---- Builders ----------------------------------------------------------------------------
    // Axis-aligned box of the given size, flat-shaded faces.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    // UV sphere.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
    // Capsule along Y: total height (including both caps) and radius.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
    // Plane in XZ facing +Y.
    static std::shared_ptr<Mesh> Plane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
    // The photo studio's seamless backdrop: a floor from z = -depth/2 to the curve, a quarter-circle
    // bend of `curveRadius` rising into a back wall that ends at `height`, all `width` wide and facing
    // the camera side (-Z). The floor lies at y = 0 and the wall's front at z = depth/2.
    static std::shared_ptr<Mesh> StudioSweep(float width = 12.0f, float depth = 8.0f, float height = 8.0f,
                                             float curveRadius = 2.5f, int curveSegments = 24);

    // ---- For the graphics backend --------------------------------------------------------------
    // The backend's buffers (null until first drawn); it uploads again when Version() moved on.
    GpuResource* GpuHalf() const { return _gpu.get(); }
    void GpuHalf(std::unique_ptr<GpuResource> half) { _gpu = std::move(half); }

private:
    explicit Mesh(std::string name);
    void Changed() { ++_version; }
    // Reorders each triangle so that it faces the way its vertex normals point.
    void OrientTriangles();

    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uvs;
    std::vector<glm::vec4> _colors;
    std::vector<std::uint32_t> _indices;
    std::uint64_t _version = 1;
    mutable engine::Bounds _bounds;
    mutable std::uint64_t _boundsVersion = 0;
    std::unique_ptr<GpuResource> _gpu;
};

}  // namespace engine
