#pragma once
// A static triangle mesh (roads, terrain, walls). Scene files list `vertices` (local
// space) and `indices` (three per triangle); code can hand over triangles directly,
// and ribbon() builds a flat strip along a centre line for roads.
#include <span>
#include <vector>

#include "engine/physics/collider.hpp"

namespace eng {

class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    ColliderKind kind() const override { return ColliderKind::mesh; }

    // Replaces the triangles; takes effect at the next physics step.
    void set_triangles(std::vector<Vec3> new_vertices, std::vector<int> new_indices);
    // Bumped on every set_triangles, so the world knows to rebuild the shape.
    int revision() const { return revision_; }

    // A strip `half_width` either side of `centre` (local points), with the sides
    // level; two triangles per segment, facing up.
    static void ribbon(std::span<const Vec3> centre, float half_width, std::vector<Vec3>& out_vertices,
                       std::vector<int>& out_indices);

private:
    int revision_ = 0;
};

}  // namespace eng
