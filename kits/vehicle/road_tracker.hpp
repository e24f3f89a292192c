#pragma once
// Where a vehicle is on the road: the nearest point of the nearest active
// RoadMesh, its heading and cross direction, and how far off the centre line the
// vehicle is. Used to tell grass from asphalt, to notice a bike that has left the
// course and to put it back on the road.
//
// The road's cross-sections are taken once, with a grid over them, so a locate
// looks at the few sections round the vehicle, not at the whole road; it finds
// the same spot a look at every section would. The road's shape is checked for
// changes every `recheck_every` locates, not on each.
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
    static constexpr int recheck_every = 50;  // locates: about a second of fixed steps

    // The spot nearest `p`; found is false when no active road is in the scene.
    RoadSpot locate(Vec3 p);
    // The centre-line spot `metres` further along (negative: back) from `along`.
    RoadSpot at(float along) const;
    // Forget the road (another level may be active now, or the road was reshaped).
    void reset() { road_ = nullptr; }

private:
    struct Nearest {
        std::size_t segment = 0;
        float t = 0, distance = 1e18f;
    };
    bool acquire(Vec3 p);
    void index_segments();
    void consider(std::size_t segment, Vec3 p, Nearest& best) const;
    Nearest nearest(Vec3 p);
    RoadSpot spot_at(std::size_t segment, float t) const;

    Ref<RoadMesh> road_;
    std::uint64_t hash_ = 0;
    int since_check_ = 0;
    std::vector<RoadPoint> path_;
    float half_width_ = 0, verge_ = 0;
    // Segments by the plan cells their bounds touch: cell c holds
    // cell_segments_[cell_start_[c] .. cell_start_[c + 1]).
    float cell_ = 24, x0_ = 0, z0_ = 0;
    int cols_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cell_start_, cell_segments_;
    std::size_t last_ = 0;  // the segment of the last locate
};

}  // namespace eng
