#pragma once
// Where a vehicle is on the road: the nearest point of the nearest active
// RoadMesh, its heading and cross direction, and how far off the centre line the
// vehicle is. Used to tell grass from asphalt, to notice a bike that has left the
// course and to put it back on the road.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/road_mesh.hpp"

namespace eng {

struct RoadSpot {
    bool found = false;
    Vec3 centre;              // on the centre line
    Vec3 forward;             // horizontal unit, the road's direction
    Vec3 right;               // horizontal unit, across it
    float lateral = 0;        // metres right of the centre line (negative: left)
    float plan_distance = 0;  // horizontal metres from the centre line
    float height_above = 0;   // metres above the centre line
    float half_width = 0;     // of the asphalt, kerbs included
    float verge = 0;          // half width with the shoulders
    float along = 0;          // metres from the road's start
    float bridge = 0;         // 0 on the ground .. 1 on a bridge
};

class RoadTracker {
public:
    // The spot nearest `p`; found is false when no active road is in the scene.
    RoadSpot locate(Vec3 p);
    // The centre-line spot `metres` further along (negative: back) from `along`.
    RoadSpot at(float along) const;
    // Forget the road (another level may be active now).
    void reset() { road_ = nullptr; }

private:
    bool acquire(Vec3 p);
    RoadSpot spot_at(std::size_t segment, float t) const;

    Ref<RoadMesh> road_;
    std::uint64_t hash_ = 0;
    std::vector<RoadPoint> path_;
    float half_width_ = 0, verge_ = 0;
};

}  // namespace eng
