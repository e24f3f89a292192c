#pragma once
// A static mesh's triangles bucketed on a plan (x, z) grid, for the rays asked
// most: short, steep ones (wheels, ground checks) cross a cell or two and test
// only the triangles there, where the mesh's tree would be walked from its root.
// Built in a single pass when the collider joins the world.
#include <vector>

#include <LinearMath/btVector3.h>

namespace eng::physics_detail {

class PlanGrid {
public:
    // `vertices` in the shape's own space, scaled; three indices per triangle.
    PlanGrid(std::vector<btVector3> vertices, std::vector<int> triangles);

    enum class Cast { miss, hit, too_long };
    // The nearest crossing of the segment a..b (shape space) before `fraction`
    // of its length; on a hit, `fraction`, `normal` (facing a) and `triangle`
    // are set. too_long: the segment spans too many cells (or the mesh has
    // points at infinity); ask the mesh itself.
    Cast cast(const btVector3& a, const btVector3& b, btScalar& fraction, btVector3& normal, int& triangle) const;

private:
    std::vector<btVector3> vertices_;
    std::vector<int> triangles_;
    float x0_ = 0, z0_ = 0, cell_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<int> cell_start_;  // nx * nz + 1 offsets into cell_triangles_
    std::vector<int> cell_triangles_;
    // Which ray last tested each triangle, so one in several cells is tested once.
    mutable std::vector<unsigned> stamp_;
    mutable unsigned ray_ = 0;
};

}  // namespace eng::physics_detail
