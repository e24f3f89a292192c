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
    auto side_of = [&](std::size_t seg) {
        Vec3 d = normalized(flat(points_[(seg + 1) % n] - points_[seg]));
        return cross(Vec3::up(), d == Vec3{} ? Vec3::forward() : d);
    };
    corner_.assign(n, Vec3{});
    for (std::size_t i = 0; i < n && segments > 0; ++i) {
        const bool has_before = loop_ || i > 0, has_after = loop_ || i < segments;
        const Vec3 before = has_before ? side_of((i + segments - 1) % segments) : Vec3{};
        const Vec3 after = has_after ? side_of(i % segments) : Vec3{};
        Vec3 c = normalized(before + after);
        corner_[i] = c == Vec3{} ? (has_after ? after : before) : c;
    }
    // The turn at each point between its segments, for curvature bounds.
    turned_.assign(cum_.size(), 0.0f);
    auto heading = [&](std::size_t seg) { return normalized(flat(points_[(seg + 1) % n] - points_[seg])); };
    for (std::size_t i = 1; i < cum_.size(); ++i) {
        float turn = 0;
        if (i < segments) {
            const Vec3 a = heading(i - 1), b = heading(i);
            // A vertical segment has no heading: count it as any turn at all.
            turn = a == Vec3{} || b == Vec3{} ? pi : std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
        }
        turned_[i] = turned_[i - 1] + turn;
    }
    cursor_ = {};
    for (PathCursor& c : curve_at_) c = {};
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

int WaypointPath::segment_at(float s, PathCursor& at) const {
    const int n = segment_count();
    // The same answer as a search for the last point at or before s: from the
    // cursor, up to 16 steps either way, else the search itself.
    auto holds = [&](int k) {
        return (k == 0 || cum_[std::size_t(k)] <= s) && (k == n - 1 || s < cum_[std::size_t(k) + 1]);
    };
    int i = std::clamp(at.segment, 0, n - 1);
    for (int step = 0; at.segment >= 0 && step < 16 && !holds(i); ++step) {
        if (i < n - 1 && s >= cum_[std::size_t(i) + 1])
            ++i;
        else if (i > 0 && s < cum_[std::size_t(i)])
            --i;
        else
            break;
    }
    if (!holds(i)) {
        auto it = std::upper_bound(cum_.begin(), cum_.end(), s);
        i = std::clamp(int(it - cum_.begin()) - 1, 0, n - 1);
    }
    at.segment = i;
    return i;
}

float WaypointPath::segment_length_at(float s, PathCursor& at) const {
    if (!valid()) return 0;
    int i = segment_at(wrap(s), at);
    return cum_[std::size_t(i) + 1] - cum_[std::size_t(i)];
}

Vec3 WaypointPath::point_at(float s, PathCursor& at) const {
    if (!valid()) return points_.empty() ? Vec3{} : points_[0];
    s = wrap(s);
    int i = segment_at(s, at);
    float seg = cum_[std::size_t(i) + 1] - cum_[std::size_t(i)];
    float t = seg > 0 ? (s - cum_[std::size_t(i)]) / seg : 0;
    return lerp(points_[std::size_t(i)], points_[(std::size_t(i) + 1) % points_.size()], t);
}

Vec3 WaypointPath::direction_at(float s, PathCursor& at) const {
    if (!valid()) return Vec3::forward();
    int i = segment_at(wrap(s), at);
    Vec3 d = normalized(flat(points_[(std::size_t(i) + 1) % points_.size()] - points_[std::size_t(i)]));
    return d == Vec3{} ? Vec3::forward() : d;
}

Vec3 WaypointPath::lane_point(float s, float lateral, PathCursor& at) const {
    if (!valid()) return points_.empty() ? Vec3{} : points_[0];
    s = wrap(s);
    const std::size_t i = std::size_t(segment_at(s, at)), j = (i + 1) % points_.size();
    const float seg = cum_[i + 1] - cum_[i];
    const float t = seg > 0 ? std::clamp((s - cum_[i]) / seg, 0.0f, 1.0f) : 0;
    Vec3 side = normalized(lerp(corner_[i], corner_[j], t));
    if (side == Vec3{}) side = corner_[j];
    return lerp(points_[i], points_[j], t) + side * lateral;
}

float WaypointPath::curvature_at(float s, float h) const {
    if (!valid()) return 0;
    // A cursor for each of the three points: a sweep of s moves each one a segment at most.
    // Most of a road is straight between its waypoints: no turn without one in the window.
    const float before = wrap(s - h), after = wrap(s + h);
    if (before <= after && segment_at(before, curve_at_[0]) == segment_at(after, curve_at_[2])) return 0;
    const Vec3 here = point_at(s, curve_at_[1]);
    Vec3 a = normalized(flat(here - point_at(s - h, curve_at_[0])));
    Vec3 b = normalized(flat(point_at(s + h, curve_at_[2]) - here));
    if (a == Vec3{} || b == Vec3{}) return 0;
    float angle = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
    return angle / h;
}

float WaypointPath::curvature_bound(float s, float h) const {
    if (!valid()) return 0;
    const float before = wrap(s - h), after = wrap(s + h);
    // Round the end of a loop: no bound worth the work.
    if (before > after) return 1e9f;
    const int first = segment_at(before, curve_at_[0]), last = segment_at(after, curve_at_[2]);
    // The points between the two ends of the window; the chords either side of s
    // keep to the headings of the segments between them.
    return (turned_[std::size_t(last)] - turned_[std::size_t(first)]) / h;
}

WaypointPath::Projection WaypointPath::project(Vec3 p, float near_s, float behind, float ahead) const {
    return project(p, near_s, behind, ahead, cursor_);
}

WaypointPath::Projection WaypointPath::project(Vec3 p, float near_s, float behind, float ahead, PathCursor& at) const {
    Projection best;
    if (!valid()) {
        if (!points_.empty()) best.point = points_[0];
        return best;
    }
    float best_d2 = 1e30f;
    int best_i = 0;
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
            best_i = i;
            best.s = cum_[std::size_t(i)] + t * std::sqrt(len2);
            best.point = q;
            Vec3 dir = normalized(ab);
            best.lateral = dot(d, cross(Vec3::up(), dir));
        }
    };
    const int n = segment_count();
    if (near_s < 0 || length() <= behind + ahead) {
        for (int i = 0; i < n; ++i) consider(i);
        at.segment = best_i;
        return best;
    }
    // Walk the segments of the window, wrapping round a loop.
    int first = segment_at(wrap(near_s - behind), at);
    PathCursor ahead_at = at;
    int last = segment_at(wrap(near_s + ahead), ahead_at);
    for (int i = first, guard = 0; guard <= n; i = (i + 1) % n, ++guard) {
        consider(i);
        if (i == last) break;
    }
    at.segment = best_i;  // the next query is most likely about here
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
