#include <gtest/gtest.h>

#include <glm/geometric.hpp>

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
        if (glm::length(face) < 1e-9f) continue;  // collapsed triangles at the poles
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
    const Bounds capsule = Mesh::Capsule(0.25f, 1.5f)->GetBounds();
    EXPECT_NEAR(capsule.min.y, -0.75f, 1e-5f);
    EXPECT_NEAR(capsule.max.y, 0.75f, 1e-5f);
    EXPECT_NEAR(capsule.max.x, 0.25f, 1e-5f);
}

TEST(Mesh, StudioSweepIsAFloorThatCurvesUpIntoAWallFacingTheCamera) {
    auto sweep = Mesh::StudioSweep(10.0f, 8.0f, 6.0f, 2.0f, 16);
    const Bounds b = sweep->GetBounds();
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
    mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_GT(mesh->Version(), first);
    EXPECT_THROW(mesh->SetIndices({0, 1, 3}), std::out_of_range);
    EXPECT_THROW(mesh->SetIndices({0, 1}), std::invalid_argument);
    mesh->SetIndices({0, 1, 2});
    mesh->RecalculateNormals();
    // Counter-clockwise as written, seen from -Z: the normal points at the viewer.
    EXPECT_NEAR(mesh->Normals()[0].z, -1.0f, 1e-5f);
    EXPECT_EQ(mesh->TriangleCount(), 1);
    EXPECT_EQ(mesh->GetBounds().max, glm::vec3(1, 1, 0));
    mesh->SetPositions({{0, 0, 0}, {4, 0, 0}, {0, 1, 2}});
    EXPECT_EQ(mesh->GetBounds().max, glm::vec3(4, 1, 2));  // the kept box follows edits
}

}  // namespace
}  // namespace engine
