/*
 * Finds where a position lies on the nearest active road. locate() calls acquire() to keep a
 * cached copy of the road's path, nearest() to pick a segment and spot_at() to blend its two end
 * points; at() goes from a distance along the road to a spot on the same cached path.
 * index_segments() sorts the segments into a plan grid whenever the path is replaced, so nearest()
 * can leave out distant ones. last_ carries the previous answer over as the first guess.
 */
#include "kits/vehicle/road_tracker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

namespace {

// Mostly plan distance; height breaks ties where a bridge crosses a road.
float distance_to(const std::vector<RoadPoint>& path, std::size_t i, Vec3 p, float& t) {
    Vec3 a = path[i].position, b = path[i + 1].position;
    // The projection ignores height, and a segment with no plan length uses its start point. The
    // result is a squared distance: 10 m of height adds 0.05 * 100 = 5, as much as about 2.2 m in
    // plan.
    Vec3 ab{b.x - a.x, 0, b.z - a.z};
    float len2 = dot(ab, ab);
    t = len2 > 1e-9f ? clamp01(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2) : 0;
    Vec3 q = lerp(a, b, t);
    return (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z) + 0.05f * (p.y - q.y) * (p.y - q.y);
}

float scan_all(const std::vector<RoadPoint>& path, Vec3 p) {
    float best = 1e18f, t = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) best = std::min(best, distance_to(path, i, p, t));
    return best;
}

}  // namespace

bool RoadTracker::acquire(Vec3 p) {
    RoadMesh* current = road_.get();
    if (current && current->is_active_and_enabled() && !path_.empty()) {
        // With recheck_every at 10, nine calls reuse the path unchecked and the tenth compares the
        // shape hash. While the road stays active and unchanged, a nearer road is not looked for.
        if (++since_check_ < recheck_every) return true;
        since_check_ = 0;
        if (current->shape_hash() == hash_) return true;
    }
    road_ = nullptr;
    path_.clear();
    since_check_ = 0;
    // The nearest of the active roads (a scene shows one level at a time).
    float best = 1e18f;
    for (Component* c : Runtime::current().component_order()) {
        auto* road = dynamic_cast<RoadMesh*>(c);
        if (!road || !road->is_active_and_enabled()) continue;
        std::vector<RoadPoint> path = road->world_path();
        // One point makes no segment. This check is why path_.size() - 1 is at least 1 in the
        // indexing and the search.
        if (path.size() < 2) continue;
        float d = scan_all(path, p);
        if (d >= best) continue;
        best = d;
        road_ = road;
        path_ = std::move(path);
    }
    if (RoadMesh* r = road_.get()) {
        hash_ = r->shape_hash();
        half_width_ = r->width * 0.5f + (r->kerbs ? r->kerb_width : 0);
        verge_ = half_width_ + r->shoulder_width;
        index_segments();
    }
    return !path_.empty();
}

void RoadTracker::index_segments() {
    last_ = 0;
    const std::size_t segments = path_.size() - 1;
    float x1 = path_[0].position.x, z1 = path_[0].position.z;
    x0_ = x1, z0_ = z1;
    for (const RoadPoint& rp : path_) {
        x0_ = std::min(x0_, rp.position.x), x1 = std::max(x1, rp.position.x);
        z0_ = std::min(z0_, rp.position.z), z1 = std::max(z1, rp.position.z);
    }
    // Cells of 24 m, coarser for a road so large that the grid would grow past 64k cells.
    cell_ = std::max(24.0f, std::sqrt((x1 - x0_) * (z1 - z0_) / 65536.0f));
    cols_ = int((x1 - x0_) / cell_) + 1;
    rows_ = int((z1 - z0_) / cell_) + 1;
    // Takes the cells under the segment's bounding box, which may be more than the segment
    // crosses.
    auto cell_range = [this](std::size_t i, int& c0, int& c1, int& r0, int& r1) {
        Vec3 a = path_[i].position, b = path_[i + 1].position;
        c0 = std::clamp(int((std::min(a.x, b.x) - x0_) / cell_), 0, cols_ - 1);
        c1 = std::clamp(int((std::max(a.x, b.x) - x0_) / cell_), 0, cols_ - 1);
        r0 = std::clamp(int((std::min(a.z, b.z) - z0_) / cell_), 0, rows_ - 1);
        r1 = std::clamp(int((std::max(a.z, b.z) - z0_) / cell_), 0, rows_ - 1);
    };
    // Counts go one slot late so that the running sum turns them into start offsets: counts of 2,
    // 0 and 3 become 0, 2, 2, 5, and cell k owns the entries from cell_start_[k] up to, but not
    // including, cell_start_[k + 1].
    cell_start_.assign(std::size_t(cols_) * std::size_t(rows_) + 1, 0);
    int c0, c1, r0, r1;
    for (std::size_t i = 0; i < segments; ++i) {
        cell_range(i, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++cell_start_[std::size_t(r * cols_ + c) + 1];
    }
    for (std::size_t k = 1; k < cell_start_.size(); ++k) cell_start_[k] += cell_start_[k - 1];
    cell_segments_.assign(cell_start_.back(), 0);
    // A copy of the starts serves as write positions, because nearest() needs cell_start_ intact.
    std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t i = 0; i < segments; ++i) {
        cell_range(i, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cell_segments_[fill[std::size_t(r * cols_ + c)]++] = std::uint32_t(i);
    }
}

void RoadTracker::consider(std::size_t segment, Vec3 p, Nearest& best) const {
    float t = 0;
    float d = distance_to(path_, segment, p, t);
    // Equal distances go to the earlier segment, as a scan from the start finds them.
    if (d < best.distance || (d == best.distance && segment < best.segment)) best = {segment, t, d};
}

RoadTracker::Nearest RoadTracker::nearest(Vec3 p) {
    const std::size_t segments = path_.size() - 1;
    Nearest best;
    // Round the last answer first: most often the answer again, and always a bound
    // on how far away a better one could be.
    last_ = std::min(last_, segments - 1);
    for (std::size_t i = last_ >= 4 ? last_ - 4 : 0; i < std::min(segments, last_ + 5); ++i) consider(i, p, best);
    // A better segment is nearer in plan than sqrt(best.distance): only cells that reach that close.
    const float r = std::sqrt(best.distance) * 1.001f + 0.01f;
    // Cell index of a coordinate, clamped in floats first (a wild position must not overflow an int).
    auto cell_of = [this](float v, float origin, int count) {
        // The limits of -1 and count let a box wholly beside the grid come out as an empty range,
        // which leads to the full scan.
        return int(std::clamp(std::floor((v - origin) / cell_), -1.0f, float(count)));
    };
    const bool sane = std::isfinite(p.x) && std::isfinite(p.z) && std::isfinite(r);
    const int c0 = sane ? std::max(cell_of(p.x - r, x0_, cols_), 0) : 0;
    const int c1 = sane ? std::min(cell_of(p.x + r, x0_, cols_), cols_ - 1) : -1;
    const int r0 = sane ? std::max(cell_of(p.z - r, z0_, rows_), 0) : 0;
    const int r1 = sane ? std::min(cell_of(p.z + r, z0_, rows_), rows_ - 1) : -1;
    // The grid is used only while the box covers no more than a quarter of it: a 3 by 3 box needs
    // at least 36 cells.
    if (c1 >= c0 && r1 >= r0 && std::size_t(c1 - c0 + 1) * std::size_t(r1 - r0 + 1) * 4 < cell_start_.size()) {
        for (int row = r0; row <= r1; ++row)
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = std::size_t(row * cols_ + c);
                // A segment listed in several cells may be considered more than once, which
                // changes nothing because a tie needs a lower index to win.
                for (std::uint32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k)
                    consider(cell_segments_[k], p, best);
            }
    } else {
        // Far from the road (a teleport, a test rig): every segment.
        for (std::size_t i = 0; i < segments; ++i) consider(i, p, best);
    }
    last_ = best.segment;
    return best;
}

RoadSpot RoadTracker::spot_at(std::size_t i, float t) const {
    RoadSpot s;
    const RoadPoint& a = path_[i];
    const RoadPoint& b = path_[std::min(i + 1, path_.size() - 1)];
    s.found = true;
    s.centre = lerp(a.position, b.position, t);
    s.right = normalized(lerp(a.right, b.right, t));
    // Opposite right vectors cancel halfway, so the start point's right stands in when the blend
    // is zero.
    if (s.right == Vec3{}) s.right = a.right;
    s.forward = normalized(cross(s.right, Vec3::up()));
    s.along = a.distance + (b.distance - a.distance) * t;
    s.bridge = a.bridge + (b.bridge - a.bridge) * t;
    s.half_width = half_width_;
    s.verge = verge_;
    return s;
}

RoadSpot RoadTracker::locate(Vec3 p) {
    if (!acquire(p)) return {};
    Nearest n = nearest(p);
    RoadSpot s = spot_at(n.segment, n.t);
    Vec3 off = p - s.centre;
    s.lateral = dot(off, s.right);
    s.plan_distance = std::hypot(off.x, off.z);
    s.height_above = off.y;
    return s;
}

RoadSpot RoadTracker::at(float along) const {
    // Does not look for a road itself: it reads the path left by the last acquire(), and with none
    // the result is a default RoadSpot.
    if (path_.size() < 2) return {};
    along = std::clamp(along, path_.front().distance, path_.back().distance);
    auto it =
        std::upper_bound(path_.begin(), path_.end(), along, [](float d, const RoadPoint& p) { return d < p.distance; });
    // upper_bound gives the first point past along, so the segment starts one before it. With
    // points at 0, 10 and 20, along = 10 gives segment 1 at t = 0, and along = 20 is held to
    // segment 1 at t = 1.
    std::size_t i = it == path_.begin() ? 0 : std::size_t(it - path_.begin()) - 1;
    i = std::min(i, path_.size() - 2);
    float span = path_[i + 1].distance - path_[i].distance;
    return spot_at(i, span > 1e-6f ? clamp01((along - path_[i].distance) / span) : 0);
}

}  // namespace eng
