#include "kits/vehicle/waypoint_path.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"

namespace eng {

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void WaypointPath::build(const GameObject& path_object, bool loop) {
    std::vector<Vec3> pts;
    for (auto& child : path_object.children()) pts.push_back(child->transform().position());
    build(std::move(pts), loop);
}

void WaypointPath::build(std::vector<Vec3> points, bool loop) {
    built_for_ = nullptr;  // a direct build is no longer the cached object's route
    points_.clear();
    for (Vec3 p : points)  // repeated points would make zero-length segments
        if (points_.empty() || distance(points_.back(), p) > 1e-3f) points_.push_back(p);
    loop_ = loop && points_.size() >= 3;
    cum_.assign(1, 0.0f);
    std::size_t n = points_.size();
    std::size_t segments = loop_ ? n : (n ? n - 1 : 0);
    for (std::size_t i = 0; i < segments; ++i) cum_.push_back(cum_.back() + distance(points_[i], points_[(i + 1) % n]));
}

float WaypointPath::wrap(float s) const {
    float len = length();
    if (len <= 0) return 0;
    if (loop_) {
        s = std::fmod(s, len);
        return s < 0 ? s + len : s;
    }
    return std::clamp(s, 0.0f, len);
}

int WaypointPath::segment_at(float s) const {
    auto it = std::upper_bound(cum_.begin(), cum_.end(), s);
    int i = int(it - cum_.begin()) - 1;
    return std::clamp(i, 0, segment_count() - 1);
}

Vec3 WaypointPath::point_at(float s) const {
    if (!valid()) return points_.empty() ? Vec3{} : points_[0];
    s = wrap(s);
    int i = segment_at(s);
    float seg = cum_[std::size_t(i) + 1] - cum_[std::size_t(i)];
    float t = seg > 0 ? (s - cum_[std::size_t(i)]) / seg : 0;
    return lerp(points_[std::size_t(i)], points_[(std::size_t(i) + 1) % points_.size()], t);
}

Vec3 WaypointPath::direction_at(float s) const {
    if (!valid()) return Vec3::forward();
    int i = segment_at(wrap(s));
    Vec3 d = normalized(flat(points_[(std::size_t(i) + 1) % points_.size()] - points_[std::size_t(i)]));
    return d == Vec3{} ? Vec3::forward() : d;
}

Vec3 WaypointPath::side_at(float s) const { return cross(Vec3::up(), direction_at(s)); }

float WaypointPath::curvature_at(float s, float h) const {
    if (!valid()) return 0;
    Vec3 a = normalized(flat(point_at(s) - point_at(s - h)));
    Vec3 b = normalized(flat(point_at(s + h) - point_at(s)));
    if (a == Vec3{} || b == Vec3{}) return 0;
    float angle = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
    return angle / h;
}

WaypointPath::Projection WaypointPath::project(Vec3 p, float near_s, float behind, float ahead) const {
    Projection best;
    if (!valid()) {
        if (!points_.empty()) best.point = points_[0];
        return best;
    }
    float best_d2 = 1e30f;
    auto consider = [&](int i) {
        Vec3 a = points_[std::size_t(i)], b = points_[(std::size_t(i) + 1) % points_.size()];
        Vec3 ab = flat(b - a), ap = flat(p - a);
        float len2 = dot(ab, ab);
        float t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0f, 1.0f) : 0;
        Vec3 q = lerp(a, b, t);
        Vec3 d = flat(p - q);
        float d2 = dot(d, d);
        if (d2 < best_d2) {
            best_d2 = d2;
            best.s = cum_[std::size_t(i)] + t * std::sqrt(len2);
            best.point = q;
            Vec3 dir = normalized(ab);
            best.lateral = dot(d, cross(Vec3::up(), dir));
        }
    };
    const int n = segment_count();
    if (near_s < 0 || length() <= behind + ahead) {
        for (int i = 0; i < n; ++i) consider(i);
        return best;
    }
    // Walk the segments of the window, wrapping round a loop.
    int first = segment_at(wrap(near_s - behind));
    int last = segment_at(wrap(near_s + ahead));
    for (int i = first, guard = 0; guard <= n; i = (i + 1) % n, ++guard) {
        consider(i);
        if (i == last) break;
    }
    return best;
}

bool WaypointPath::rebuild_if_changed(const GameObject& path_object, bool loop) {
    if (&path_object == built_for_ && path_object.child_count() == built_count_ && loop == loop_) return false;
    build(path_object, loop);
    built_for_ = &path_object;
    built_count_ = path_object.child_count();
    return true;
}

}  // namespace eng
