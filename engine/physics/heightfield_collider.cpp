#include "engine/physics/heightfield_collider.hpp"

#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(HeightfieldCollider) {
    REG_BASE(Collider);
    REG_FIELD(columns);
    REG_FIELD(rows);
    REG_FIELD(size);
    REG_FIELD(heights);
}

void HeightfieldCollider::set_heights(int new_columns, int new_rows, Vec2 new_size, std::vector<float> new_heights) {
    columns = new_columns;
    rows = new_rows;
    size = new_size;
    heights = std::move(new_heights);
    ++revision_;
}

}  // namespace eng
