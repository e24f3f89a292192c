// Flat faces drawn from shared corners: each face's last corner carries its
// normal and colour, and the triangles keep their corners and their winding.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/gpu_mesh.hpp"

namespace {

eng::Vertex corner(float x, float z, eng::Vec3 normal, std::uint8_t shade) {
    eng::Vertex v;
    v.position = {x, 0.1f * x * z, z};
    v.normal = normal;
    v.color[0] = shade;
    v.uv = {x, z};
    return v;
}

// A grid of n x n quads, two faces each, every face its own normal and colour,
// as the ground and the road are built.
std::vector<eng::Vertex> grid(int n) {
    std::vector<eng::Vertex> out;
    std::uint8_t shade = 0;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            auto fx = float(x), fz = float(z);
            eng::Vec3 a = normalized(eng::Vec3{0.1f * fx, 1, 0}), b = normalized(eng::Vec3{0, 1, 0.1f * fz});
            ++shade;
            for (auto [px, pz] : {std::pair{fx, fz}, {fx, fz + 1}, {fx + 1, fz + 1}})
                out.push_back(corner(px, pz, a, shade));
            ++shade;
            for (auto [px, pz] : {std::pair{fx, fz}, {fx + 1, fz + 1}, {fx + 1, fz}})
                out.push_back(corner(px, pz, b, shade));
        }
    return out;
}

TEST(FlatFaces, EachFaceKeepsItsCornersItsWindingAndItsOwnLook) {
    const std::vector<eng::Vertex> corners = grid(6);
    eng::IndexedFaces f = eng::index_flat_faces(corners);
    ASSERT_EQ(f.indices.size(), corners.size());
    std::set<std::uint32_t> provoking;
    for (std::size_t t = 0; t < corners.size(); t += 3) {
        const eng::Vertex* got[3];
        for (std::size_t k = 0; k < 3; ++k) {
            ASSERT_LT(f.indices[t + k], f.vertices.size());
            got[k] = &f.vertices[f.indices[t + k]];
        }
        // The same corners, turned at most (a turn keeps the winding).
        bool turned = false;
        for (std::size_t r = 0; r < 3 && !turned; ++r) {
            bool same = true;
            for (std::size_t k = 0; k < 3; ++k)
                same = same && got[k]->position == corners[t + (k + r) % 3].position &&
                       got[k]->uv == corners[t + (k + r) % 3].uv;
            turned = same;
        }
        EXPECT_TRUE(turned) << "face " << t / 3;
        // The last corner is the face's own and carries its look.
        EXPECT_TRUE(provoking.insert(f.indices[t + 2]).second) << "face " << t / 3 << " shares its last corner";
        EXPECT_EQ(got[2]->normal, corners[t].normal);
        EXPECT_EQ(got[2]->color[0], corners[t].color[0]);
    }
    // 72 faces on 49 grid points: about one corner a face instead of three.
    EXPECT_LE(f.vertices.size(), corners.size() / 3 + 8);
}

TEST(FlatFaces, ABrokenMeshEndingInsideAFaceKeepsItsLastCorners) {
    std::vector<eng::Vertex> corners = grid(1);
    corners.push_back(corners[0]);
    eng::IndexedFaces f = eng::index_flat_faces(corners);
    ASSERT_EQ(f.indices.size(), corners.size());
    EXPECT_EQ(f.vertices[f.indices.back()].position, corners.back().position);
    EXPECT_TRUE(eng::index_flat_faces({}).indices.empty());
}

}  // namespace
