/*
 * Holds vertex streams and triangle indices, and generates ready-made shapes from formulas. Each
 * shape fills a local Builder with vertices and quads, and Builder::Finish passes the arrays to a
 * new Mesh through the same setters that callers use. The order matters: positions go in before
 * indices, because the indices are checked against them, and normals go in before indices too,
 * because they decide which way the triangles are turned. Edits to the geometry advance one
 * version number, which also tells Bounds() when its kept box is out of date.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/geometric.hpp>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Collects a shape's vertices in parallel arrays: entry i of positions, normals and uvs is one
// vertex, so Add must stay the only way in. Finish moves the arrays out, so a Builder makes one
// mesh.
struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // Corners go round the quad's edge; the split runs along the diagonal a-c. If one side has
    // shrunk to a point, as at a pole, one triangle is dropped and the other still fills the gap.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Triangles with two corners at one point (the pole rows of spheres and capsules) cover no
    // pixel but still cost the rasteriser a setup each, so they are left out.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Compares squared lengths, which saves a square root. The tolerance is needed because
        // sin(pi) in floats is not exactly 0, so pole vertices differ by tiny amounts.
        const auto same = [&](std::uint32_t i, std::uint32_t j) {
            const glm::vec3 d = positions[i] - positions[j];
            return glm::dot(d, d) <= kCoincident * kCoincident;
        };
        if (same(a, b) || same(b, c) || same(a, c)) return;
        indices.insert(indices.end(), {a, b, c});
    }
    static constexpr float kCoincident = 1e-6f;
    // A grid of (cols + 1) x (rows + 1) vertices from a point function; returns the first index.
    template <typename F>
    std::uint32_t Grid(int cols, int rows, F&& vertex) {
        // Offsets the indices below, so a grid can follow vertices that were added earlier.
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (int r = 0; r <= rows; ++r) {
            for (int c = 0; c <= cols; ++c) {
                glm::vec3 p, n;
                const glm::vec2 uv(static_cast<float>(c) / cols, static_cast<float>(r) / rows);
                vertex(uv.x, uv.y, p, n);
                Add(p, n, uv);
            }
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // Vertices lie row by row, cols + 1 to a row. With cols = 2 and first = 0, row 0
                // is 0, 1, 2 and row 1 is 3, 4, 5, so the first cell is the quad 0, 1, 4, 3.
                const std::uint32_t i = first + static_cast<std::uint32_t>(r * (cols + 1) + c);
                Quad(i, i + 1, i + static_cast<std::uint32_t>(cols) + 2, i + static_cast<std::uint32_t>(cols) + 1);
            }
        }
        return first;
    }
    // Indices come last: the setter rejects any index without a position, and it can only orient
    // the triangles once there is a normal for each position.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = Mesh::Create(name);
        mesh->Positions(std::move(positions));
        mesh->Normals(std::move(normals));
        mesh->Uvs(std::move(uvs));
        mesh->Indices(std::move(indices));
        return mesh;
    }
};
}  // namespace

// The constructor is private, so std::make_shared could not reach it.
std::shared_ptr<Mesh> Mesh::Create(std::string name) { return std::shared_ptr<Mesh>(new Mesh(std::move(name))); }

Mesh::Mesh(std::string name) { Name(std::move(name)); }

Mesh::~Mesh() = default;

void Mesh::Positions(std::vector<glm::vec3> positions) {
    _positions = std::move(positions);
    Changed();
}
void Mesh::Normals(std::vector<glm::vec3> normals) {
    _normals = std::move(normals);
    Changed();
}
void Mesh::Uvs(std::vector<glm::vec2> uvs) {
    _uvs = std::move(uvs);
    Changed();
}
void Mesh::Colors(std::vector<glm::vec4> colors) {
    _colors = std::move(colors);
    Changed();
}

// Both checks run before anything is stored, so a throw leaves the old triangles in place. The
// check covers the positions held at this moment; a later change of positions does not repeat it.
void Mesh::Indices(std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument("Mesh \"" + Name() + "\": " + std::to_string(indices.size()) +
                                    " indices is not a whole number of triangles");
    }
    for (std::uint32_t i : indices) {
        if (i >= _positions.size()) {
            throw std::out_of_range("Mesh \"" + Name() + "\": index " + std::to_string(i) + " but only " +
                                    std::to_string(_positions.size()) + " vertices");
        }
    }
    _indices = std::move(indices);
    // Without one normal per vertex there is nothing to orient by, and the caller's winding is
    // kept as given.
    if (_normals.size() == _positions.size()) OrientTriangles();
    Changed();
}

void Mesh::OrientTriangles() {
    // In this left-handed world a triangle (a, b, c) is counter-clockwise when seen from the side
    // its normal n points to exactly when dot(cross(b - a, c - a), n) < 0.
    for (std::size_t t = 0; t + 2 < _indices.size(); t += 3) {
        const glm::vec3& a = _positions[_indices[t]];
        const glm::vec3& b = _positions[_indices[t + 1]];
        const glm::vec3& c = _positions[_indices[t + 2]];
        // The sum points to the same side as the average, so no division is needed. Example: a =
        // (0,0,0), b = (1,0,0), c = (0,0,1) with +Y normals gives the cross product (0,-1,0) and a
        // dot product of -3, so the order stays.
        const glm::vec3 n = _normals[_indices[t]] + _normals[_indices[t + 1]] + _normals[_indices[t + 2]];
        // Swapping two corners reverses the winding. A result of exactly 0, as for a triangle
        // without area, changes nothing.
        if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f) std::swap(_indices[t + 1], _indices[t + 2]);
    }
}

// Trusts the current winding, so reversed triangles give reversed normals. Only triangles that
// share a vertex index are smoothed together; vertices duplicated at one point keep separate
// normals.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(_positions.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < _indices.size(); t += 3) {
        const glm::vec3& a = _positions[_indices[t]];
        const glm::vec3& b = _positions[_indices[t + 1]];
        const glm::vec3& c = _positions[_indices[t + 2]];
        // Counter-clockwise front faces in a left-handed world: the face normal is cross(c - a, b - a).
        const glm::vec3 n = glm::cross(c - a, b - a);
        // The cross product is as long as twice the triangle's area, so adding it without
        // normalising gives large triangles more weight.
        for (int k = 0; k < 3; ++k) normals[_indices[t + k]] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex that no triangle uses, or whose face normals cancel out, has length 0 and gets
        // +Y instead of a division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    _normals = std::move(normals);
    Changed();
}

engine::Bounds Mesh::Bounds() const {
    // The kept version starts at 0 and the mesh's at 1, so the first call always computes.
    if (_boundsVersion == _version) return _bounds;
    engine::Bounds b{};
    if (!_positions.empty()) {
        // Starts from a real point rather than from zero, which would pull the origin into the
        // box. A mesh without positions keeps the zero box.
        b = {_positions[0], _positions[0]};
        for (const auto& p : _positions) {
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    }
    _bounds = b;
    _boundsVersion = _version;
    return b;
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    // Each face: normal, and two in-plane axes.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        // Works on a cube from -1 to 1 and scales each axis by the half size. For size (2, 4, 6),
        // h is (1, 2, 3), and the +X face's corner(-1, -1) is (1, -1, -1) * h = (1, -2, -3). Faces
        // share no vertices, which keeps their normals flat.
        auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * h; };
        const auto i0 = b.Add(corner(-1, -1), n, {0, 0});
        const auto i1 = b.Add(corner(1, -1), n, {1, 0});
        const auto i2 = b.Add(corner(1, 1), n, {1, 1});
        const auto i3 = b.Add(corner(-1, 1), n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Builder b;
    // The first and last columns lie at the same place but have u = 0 and u = 1, so a texture can
    // wrap without running backwards in the last column. With 32 segments and 16 rings, each pole
    // row loses 32 triangles, leaving 1024 - 64 = 960.
    b.Grid(segments, rings, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        const float theta = u * 2.0f * kPi;
        const float phi = v * kPi;  // 0 at the bottom pole
        n = glm::vec3(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        p = n * radius;
    });
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    // Half the length of the straight part. A height below twice the radius gives 0, and the shape
    // becomes a sphere of the full radius.
    const float half = std::max(0.0f, height * 0.5f - radius);
    Builder b;
    // Rings from the bottom pole to the top pole; the two equator rings are repeated so the
    // cylinder part is a straight band.
    const int rows = capRings * 2 + 1;
    b.Grid(segments, rows, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        const float theta = u * 2.0f * kPi;
        // Recovers the whole row number from v; rounding is needed because v * rows may land just
        // below it.
        const int row = static_cast<int>(std::lround(v * rows));
        float phi;
        float offset;
        // With capRings = 8, row 8 ends the lower cap and row 9 starts the upper one. Both have
        // phi = 90 degrees and differ only in offset, so the band between them is the cylinder.
        if (row <= capRings) {
            phi = static_cast<float>(row) / capRings * (kPi * 0.5f);
            offset = -half;
        } else {
            phi = kPi * 0.5f + static_cast<float>(row - capRings - 1) / capRings * (kPi * 0.5f);
            offset = half;
        }
        n = glm::vec3(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        p = n * radius + glm::vec3(0.0f, offset, 0.0f);
    });
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(1, subdivisions);
    Builder b;
    b.Grid(subdivisions, subdivisions, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        p = glm::vec3((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth);
        n = glm::vec3(0.0f, 1.0f, 0.0f);
    });
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> Mesh::StudioSweep(float width, float depth, float height, float curveRadius, int curveSegments) {
    curveSegments = std::max(2, curveSegments);
    // The bend cannot be larger than the floor or wall it has to fit into. Depth and height must
    // be at least 0.01, since std::clamp needs ordered limits.
    curveRadius = std::clamp(curveRadius, 0.01f, std::min(depth, height));
    // The profile in (z, y), from the front edge of the floor up to the top of the wall.
    struct ProfilePoint {
        float z, y, nz, ny;
    };
    std::vector<ProfilePoint> profile;
    const float front = -depth * 0.5f, back = depth * 0.5f;
    const float curveStartZ = back - curveRadius;
    // A few rows and columns are enough for the soft per-vertex studio light; a software rasteriser
    // pays for every triangle, however large.
    const int floorRows = 4;
    // Stops one row short, because the bend's first point is the floor's end. With the default
    // sizes the rows lie at z = -4, -2.625, -1.25 and 0.125, and the bend starts at 1.5.
    for (int i = 0; i < floorRows; ++i) {
        profile.push_back({front + (curveStartZ - front) * i / floorRows, 0.0f, 0.0f, 1.0f});
    }
    for (int i = 0; i <= curveSegments; ++i) {
        const float a = static_cast<float>(i) / curveSegments * (kPi * 0.5f);
        // Centre of the bend at (curveStartZ, curveRadius); the surface faces the centre.
        const float z = curveStartZ + std::sin(a) * curveRadius;
        const float y = curveRadius - std::cos(a) * curveRadius;
        profile.push_back({z, y, -std::sin(a), std::cos(a)});
    }
    const int wallRows = 3;
    // Starts at 1 because the bend's last point, at y = curveRadius, is already the foot of the
    // wall.
    for (int i = 1; i <= wallRows; ++i) {
        const float y = curveRadius + (height - curveRadius) * i / wallRows;
        profile.push_back({back, y, -1.0f, 0.0f});
    }
    // Arc length for v, so a texture runs evenly over the bend.
    std::vector<float> along(profile.size(), 0.0f);
    for (std::size_t i = 1; i < profile.size(); ++i) {
        along[i] = along[i - 1] + std::hypot(profile[i].z - profile[i - 1].z, profile[i].y - profile[i - 1].y);
    }
    const int cols = 8;
    Builder b;
    const int rows = static_cast<int>(profile.size()) - 1;
    // Grid is not used here, since it spaces v evenly by row, while this v follows the arc length.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            const float u = static_cast<float>(c) / cols;
            const auto& pp = profile[static_cast<std::size_t>(r)];
            b.Add({(u - 0.5f) * width, pp.y, pp.z}, {0.0f, pp.ny, pp.nz}, {u, along[static_cast<std::size_t>(r)] / along.back()});
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const auto i = static_cast<std::uint32_t>(r * (cols + 1) + c);
            b.Quad(i, i + 1, i + cols + 2, i + cols + 1);
        }
    }
    return b.Finish("StudioSweep");
}

}  // namespace engine
