/*
 * Checks a grid of heights and turns it into a Bullet shape. set_heights swaps the whole grid and
 * bumps the revision, which the world compares to notice the change; heightfield_shape then builds
 * from the fields and returns null, with a warning, when they do not fit together.
 */
#include "engine/physics/heightfield_collider.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/bullet_world.hpp"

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

namespace physics_detail {

std::unique_ptr<btCollisionShape> heightfield_shape(const HeightfieldCollider& h, Vec3 scale) {
    const std::string where = "'" + h.game_object().path() + "'";
    // Written as !(x > 0) so that NaN fails as well as zero and negatives.
    if (h.columns < 1 || h.rows < 1 || !(h.size.x > 0) || !(h.size.y > 0) || !std::isfinite(h.size.x) ||
        !std::isfinite(h.size.y)) {
        Log::warning("physics: heightfield collider on " + where +
                     " needs one or more columns and rows and a positive size; it collides with nothing");
        return nullptr;
    }
    // Samples sit on cell corners, one more than the cells each way: 2 columns by 3 rows need 3 *
    // 4 = 12 heights.
    const std::size_t n = std::size_t(h.columns + 1) * std::size_t(h.rows + 1);
    if (h.heights.size() != n) {
        Log::warning("physics: heightfield collider on " + where + " has " + std::to_string(h.heights.size()) +
                     " heights for " + std::to_string(n) + " grid points; it collides with nothing");
        return nullptr;
    }
    // Works on a copy, so replacing bad samples leaves the component's own field as it was.
    std::vector<float> heights = h.heights;
    int bad = 0;
    for (float& y : heights)
        if (!std::isfinite(y)) y = 0, ++bad;
    if (bad)
        Log::warning("physics: heightfield collider on " + where + " has " + std::to_string(bad) +
                     " non-finite heights; using 0 there");
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    auto shape = std::make_unique<OwnedHeightfield>(h.columns, h.rows, std::move(heights), *lo, *hi);
    // Scaling stretches unit cells to their real size: 100 m over 50 columns at scale 1 gives 2 m
    // per cell.
    shape->setLocalScaling(
        bt(Vec3{h.size.x / float(h.columns) * scale.x, scale.y, h.size.y / float(h.rows) * scale.z}));
    return shape;
}

}  // namespace physics_detail

}  // namespace eng
