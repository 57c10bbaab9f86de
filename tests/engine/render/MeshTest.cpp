#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/common.hpp>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Every triangle faces the way its normals point (counter-clockwise seen from that side, which in
// this left-handed world means dot(cross(b - a, c - a), n) < 0) and normals are unit length.
void ExpectWellFormed(const Mesh& mesh, const char* name) {
    ASSERT_FALSE(mesh.Indices().empty()) << name;
    ASSERT_EQ(mesh.Normals().size(), mesh.Positions().size()) << name;
    ASSERT_EQ(mesh.Uvs().size(), mesh.Positions().size()) << name;
    for (const auto& n : mesh.Normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    int facingWrong = 0, counted = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
        // Collapsed triangles (at the poles) draw nothing and only cost the rasteriser.
        ASSERT_GT(glm::length(face), 1e-9f) << name << ": collapsed triangle " << t / 3;
        ++counted;
        const glm::vec3 n = mesh.Normals()[idx[t]] + mesh.Normals()[idx[t + 1]] + mesh.Normals()[idx[t + 2]];
        if (glm::dot(face, n) >= 0.0f) ++facingWrong;
    }
    EXPECT_GT(counted, 0) << name;
    EXPECT_EQ(facingWrong, 0) << name;
}

TEST(Mesh, BuildersMakeFrontFacingGeometryWithOutwardNormals) {
    ExpectWellFormed(*Mesh::Box({1, 2, 3}), "box");
    ExpectWellFormed(*Mesh::Sphere(0.5f, 16, 8), "sphere");
    ExpectWellFormed(*Mesh::Capsule(0.3f, 2.0f, 12, 4), "capsule");
    ExpectWellFormed(*Mesh::Plane(2, 3, 4), "plane");
    ExpectWellFormed(*Mesh::StudioSweep(), "sweep");

    // Closed shapes point their normals away from the centre.
    for (const auto& mesh : {Mesh::Sphere(0.5f), Mesh::Capsule(0.25f, 1.5f), Mesh::Box(glm::vec3(1.0f))}) {
        for (std::size_t i = 0; i < mesh->Positions().size(); ++i) {
            ASSERT_GT(glm::dot(mesh->Positions()[i], mesh->Normals()[i]), 0.0f) << mesh->Name();
        }
    }
    const Bounds capsule = Mesh::Capsule(0.25f, 1.5f)->Bounds();
    EXPECT_NEAR(capsule.min.y, -0.75f, 1e-5f);
    EXPECT_NEAR(capsule.max.y, 0.75f, 1e-5f);
    EXPECT_NEAR(capsule.max.x, 0.25f, 1e-5f);
}

// Closed shapes stay closed: every edge (compared by position, so the seam's repeated vertices
// count as one) is shared by exactly two triangles, so no face went missing with the collapsed ones.
TEST(Mesh, SpheresAndCapsulesAreClosedSurfaces) {
    for (const auto& mesh : {Mesh::Sphere(0.5f, 16, 10), Mesh::Sphere(0.11f, 5, 3), Mesh::Capsule(0.16f, 0.58f, 16, 3),
                             Mesh::Capsule(0.05f, 0.32f, 8, 1)}) {
        const auto& p = mesh->Positions();
        const auto& idx = mesh->Indices();
        const auto key = [&](std::uint32_t i) {
            const glm::ivec3 q = glm::ivec3(glm::round(p[i] * 1e4f));
            return std::tuple(q.x, q.y, q.z);
        };
        std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> uses;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                auto a = key(idx[t + e]), b = key(idx[t + (e + 1) % 3]);
                if (b < a) std::swap(a, b);
                ++uses[{a, b}];
            }
        }
        int open = 0;
        for (const auto& [edge, count] : uses) open += count != 2;
        EXPECT_EQ(open, 0) << mesh->Name() << " with " << mesh->TriangleCount() << " triangles";
    }
}

TEST(Mesh, StudioSweepIsAFloorThatCurvesUpIntoAWallFacingTheCamera) {
    auto sweep = Mesh::StudioSweep(10.0f, 8.0f, 6.0f, 2.0f, 16);
    const Bounds b = sweep->Bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 6.0f, 1e-5f);
    EXPECT_NEAR(b.min.z, -4.0f, 1e-5f);
    EXPECT_NEAR(b.max.z, 4.0f, 1e-5f);
    EXPECT_NEAR(b.Size().x, 10.0f, 1e-5f);
    for (std::size_t i = 0; i < sweep->Positions().size(); ++i) {
        const glm::vec3 p = sweep->Positions()[i], n = sweep->Normals()[i];
        if (p.y < 1e-4f) {
            EXPECT_NEAR(n.y, 1.0f, 1e-4f);  // floor faces up
        }
        if (p.y > 2.0f + 1e-4f) {
            EXPECT_NEAR(n.z, -1.0f, 1e-4f);  // wall faces -Z
        }
        EXPECT_LE(n.z, 1e-5f);  // never away from the camera
    }
}

TEST(Mesh, EditsBumpTheVersionAndBadIndicesAreRefused) {
    auto mesh = Mesh::Create("Triangle");
    const auto first = mesh->Version();
    mesh->Positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_GT(mesh->Version(), first);
    EXPECT_THROW(mesh->Indices({0, 1, 3}), std::out_of_range);
    EXPECT_THROW(mesh->Indices({0, 1}), std::invalid_argument);
    mesh->Indices({0, 1, 2});
    mesh->RecalculateNormals();
    // Counter-clockwise as written, seen from -Z: the normal points at the viewer.
    EXPECT_NEAR(mesh->Normals()[0].z, -1.0f, 1e-5f);
    EXPECT_EQ(mesh->TriangleCount(), 1);
    EXPECT_EQ(mesh->Bounds().max, glm::vec3(1, 1, 0));
    mesh->Positions({{0, 0, 0}, {4, 0, 0}, {0, 1, 2}});
    EXPECT_EQ(mesh->Bounds().max, glm::vec3(4, 1, 2));  // the kept box follows edits
}

}  // namespace
}  // namespace engine
