#include "kits/vehicle/road_tracker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

namespace {

struct Nearest {
    std::size_t segment = 0;
    float t = 0, distance = 1e18f;
};

Nearest nearest_on(const std::vector<RoadPoint>& path, Vec3 p) {
    Nearest n;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Vec3 a = path[i].position, b = path[i + 1].position;
        Vec3 ab{b.x - a.x, 0, b.z - a.z};
        float len2 = dot(ab, ab);
        float t = len2 > 1e-9f ? clamp01(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2) : 0;
        Vec3 q = lerp(a, b, t);
        // Mostly plan distance; height breaks ties where a bridge crosses a road.
        float d = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z) + 0.05f * (p.y - q.y) * (p.y - q.y);
        if (d < n.distance) n = {i, t, d};
    }
    return n;
}

}  // namespace

bool RoadTracker::acquire(Vec3 p) {
    RoadMesh* current = road_.get();
    if (current && current->is_active_and_enabled() && current->shape_hash() == hash_) return !path_.empty();
    road_ = nullptr;
    path_.clear();
    // The nearest of the active roads (a scene shows one level at a time).
    float best = 1e18f;
    for (Component* c : Runtime::current().component_order()) {
        auto* road = dynamic_cast<RoadMesh*>(c);
        if (!road || !road->is_active_and_enabled()) continue;
        std::vector<RoadPoint> path = road->world_path();
        if (path.size() < 2) continue;
        Nearest n = nearest_on(path, p);
        if (n.distance >= best) continue;
        best = n.distance;
        road_ = road;
        path_ = std::move(path);
    }
    if (RoadMesh* r = road_.get()) {
        hash_ = r->shape_hash();
        half_width_ = r->width * 0.5f + (r->kerbs ? r->kerb_width : 0);
        verge_ = half_width_ + r->shoulder_width;
    }
    return !path_.empty();
}

RoadSpot RoadTracker::spot_at(std::size_t i, float t) const {
    RoadSpot s;
    const RoadPoint& a = path_[i];
    const RoadPoint& b = path_[std::min(i + 1, path_.size() - 1)];
    s.found = true;
    s.centre = lerp(a.position, b.position, t);
    s.right = normalized(lerp(a.right, b.right, t));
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
    Nearest n = nearest_on(path_, p);
    RoadSpot s = spot_at(n.segment, n.t);
    Vec3 off = p - s.centre;
    s.lateral = dot(off, s.right);
    s.plan_distance = std::hypot(off.x, off.z);
    s.height_above = off.y;
    return s;
}

RoadSpot RoadTracker::at(float along) const {
    if (path_.size() < 2) return {};
    along = std::clamp(along, path_.front().distance, path_.back().distance);
    auto it =
        std::upper_bound(path_.begin(), path_.end(), along, [](float d, const RoadPoint& p) { return d < p.distance; });
    std::size_t i = it == path_.begin() ? 0 : std::size_t(it - path_.begin()) - 1;
    i = std::min(i, path_.size() - 2);
    float span = path_[i + 1].distance - path_[i].distance;
    return spot_at(i, span > 1e-6f ? clamp01((along - path_[i].distance) / span) : 0);
}

}  // namespace eng
