#pragma once
// Static ground as a grid of heights: (columns + 1) * (rows + 1) samples, row by
// row (x fastest), spread over `size` metres across x and z and centred on the
// object. Each cell is two triangles split along the diagonal from its (i, k)
// corner to its (i + 1, k + 1) corner, as the drawn ground is, so what is ridden
// on is what is seen. Rays and contacts walk the grid itself; nothing is built
// at load.
#include <vector>

#include "engine/physics/collider.hpp"

namespace eng {

class HeightfieldCollider : public Collider {
public:
    int columns = 0;
    int rows = 0;
    Vec2 size{};
    std::vector<float> heights;  // local y of each sample

    ColliderKind kind() const override { return ColliderKind::heightfield; }

    // Replaces the grid; takes effect at the next physics step.
    void set_heights(int new_columns, int new_rows, Vec2 new_size, std::vector<float> new_heights);
    // Bumped on every set_heights, so the world knows to rebuild the shape.
    int revision() const { return revision_; }

private:
    int revision_ = 0;
};

}  // namespace eng
