/*
 * Stores triangle data for static mesh colliders and generates road strips. set_triangles replaces
 * both arrays and bumps the revision that the world compares; ribbon only fills the caller's
 * arrays, which can then be passed to set_triangles.
 */
#include "engine/physics/mesh_collider.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(MeshCollider) {
    REG_BASE(Collider);
    REG_FIELD(vertices);
    REG_FIELD(indices);
}

void MeshCollider::set_triangles(std::vector<Vec3> new_vertices, std::vector<int> new_indices) {
    vertices = std::move(new_vertices);
    indices = std::move(new_indices);
    ++revision_;
}

void MeshCollider::ribbon(std::span<const Vec3> centre, float half_width, std::vector<Vec3>& out_vertices,
                          std::vector<int>& out_indices) {
    // Cleared before the check, so bad input leaves both arrays empty instead of holding old
    // triangles.
    out_vertices.clear();
    out_indices.clear();
    if (centre.size() < 2 || !(half_width > 0)) {
        Log::warning("MeshCollider::ribbon needs two or more points and a positive width");
        return;
    }
    const std::size_t n = centre.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Side direction from the averaged heading, so bends have no gaps.
        Vec3 ahead = centre[std::min(i + 1, n - 1)] - centre[i > 0 ? i - 1 : 0];
        ahead.y = 0;
        Vec3 side = normalized(cross(Vec3::up(), ahead));
        // A vertical heading or coinciding points leave no level side direction, so x stands in.
        if (side == Vec3{}) side = Vec3::right();
        // Widen at bends so the strip keeps its width measured square to the road.
        float w = half_width;
        // At a 90 degree turn c is 0, the half-turn cosine 0.707 and w about 1.41 times
        // half_width. The 0.25 floor caps the widening at twice half_width on hairpins.
        if (i > 0 && i + 1 < n) {
            Vec3 in = normalized(centre[i] - centre[i - 1]), out = normalized(centre[i + 1] - centre[i]);
            in.y = out.y = 0;
            float c = dot(normalized(in), normalized(out));
            float half_turn_cos = std::sqrt(std::max((1 + c) * 0.5f, 0.25f));
            w = half_width / half_turn_cos;
        }
        out_vertices.push_back(centre[i] - side * w);
        out_vertices.push_back(centre[i] + side * w);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Each point owns two vertices, left then right: segment 1 uses 2, 3, 4 and 5, giving
        // triangles (2, 4, 3) and (3, 4, 5).
        int l0 = int(2 * i), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // Wound so the face normal points up.
        out_indices.insert(out_indices.end(), {l0, l1, r0, r0, l1, r1});
    }
}

}  // namespace eng
