#pragma once
// A road built along a path: a smooth curve through the waypoints (the children
// of `waypoints`, in order, or else `points` in the road's own space), `lanes`
// lanes across `width` metres with dashed lane lines and solid edge lines, red
// and white kerbs, a shoulder, and bridge sections (distance ranges along the
// road, in metres) with parapets and pillars over a valley.
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/material.hpp"

namespace eng {

class GameObject;

struct RoadPoint {
    Vec3 position;   // world space
    Vec3 right;      // unit, across the road
    float distance;  // metres from the start
    float bridge;    // 0 on the ground .. 1 on a bridge
};

class RoadMesh : public Component {
public:
    Ref<GameObject> waypoints;
    std::vector<Vec3> points;
    float width = 8;
    int lanes = 2;
    bool kerbs = true;
    float kerb_width = 0.6f;
    float shoulder_width = 2.0f;
    std::vector<Vec2> bridges;  // [from, to] metres along the road
    float bridge_depth = 10;
    bool closed = false;
    float spacing = 2;  // metres between cross-sections
    Material asphalt = *find_material("Asphalt");
    Color line_color{0.96f, 0.96f, 0.92f, 1};
    bool visible = true;

    // The control points in the road's own space.
    std::vector<Vec3> control_points() const;
    // Cross-sections along the smoothed curve, in world space.
    std::vector<RoadPoint> world_path() const;
    // Changes whenever anything that shapes the mesh changes.
    std::uint64_t shape_hash() const;
};

// Cross-sections of the smoothed curve through `control` (local space), every `spacing` metres.
std::vector<RoadPoint> sample_road(const std::vector<Vec3>& control, float spacing, bool closed,
                                   const std::vector<Vec2>& bridges);

}  // namespace eng
