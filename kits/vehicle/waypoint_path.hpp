#pragma once
// A road line through ordered waypoints (the children of a path object), measured
// by distance along it. Used by the AI driver, the reset and the traffic lanes.
//
// Queries remember the segment they last landed on (a PathCursor; the path keeps
// one of its own for callers that pass none), so a query near the last one is a
// step or two from it instead of a search of the whole line. The answers are the
// same either way.
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class GameObject;

// The segment a path query last landed on; one per user of a shared path. A
// cursor of -1 knows nowhere, so its first query searches the whole line (for a
// query that jumps anywhere).
struct PathCursor {
    int segment = 0;
};

class WaypointPath {
public:
    // The world positions of `path_object`'s children, in child order.
    void build(const GameObject& path_object, bool loop = false);
    void build(std::vector<Vec3> points, bool loop = false);
    // Builds from `path_object` unless it is already built from that object with
    // the same number of waypoints and loop setting; true when it rebuilt.
    bool rebuild_if_changed(const GameObject& path_object, bool loop);
    // The next rebuild_if_changed builds again (after waypoints moved).
    void invalidate() { built_for_ = nullptr; }

    bool valid() const { return points_.size() >= 2; }
    bool loop() const { return loop_; }
    float length() const { return cum_.empty() ? 0 : cum_.back(); }
    const std::vector<Vec3>& points() const { return points_; }
    int segment_count() const { return int(cum_.size()) - 1; }
    // Length of the segment under s.
    float segment_length_at(float s) const { return segment_length_at(s, cursor_); }
    float segment_length_at(float s, PathCursor& at) const;

    struct Projection {
        float s = 0;        // distance along the path
        float lateral = 0;  // metres to the right of the line (negative: left)
        Vec3 point;         // nearest point on the line
    };
    // Nearest point on the line. With near_s >= 0 only the stretch from
    // near_s - behind to near_s + ahead is searched, so a road that doubles back
    // cannot snatch the projection.
    Projection project(Vec3 p, float near_s = -1, float behind = 20, float ahead = 60) const;
    Projection project(Vec3 p, float near_s, float behind, float ahead, PathCursor& at) const;

    // Clamped to [0, length], or wrapped when the path loops.
    float wrap(float s) const;
    Vec3 point_at(float s) const { return point_at(s, cursor_); }
    Vec3 point_at(float s, PathCursor& at) const;
    // Horizontal unit direction of travel, and the unit vector to its right.
    Vec3 direction_at(float s) const { return direction_at(s, cursor_); }
    Vec3 direction_at(float s, PathCursor& at) const;
    Vec3 side_at(float s) const { return cross(Vec3::up(), direction_at(s)); }
    Vec3 side_at(float s, PathCursor& at) const { return cross(Vec3::up(), direction_at(s, at)); }
    // The point `lateral` metres right of the line, on a lane that bends smoothly
    // round the waypoints (its cross direction turns along each segment instead of
    // jumping at the waypoint), for things that ride the lane itself.
    Vec3 lane_point(float s, float lateral, PathCursor& at) const;
    // Turning per metre around s (1 / radius), from the heading change over 2h.
    float curvature_at(float s, float h = 4) const;
    // At least curvature_at(s, h), from the turns at the waypoints inside the
    // window (a heading change there cannot exceed their sum); far cheaper.
    float curvature_bound(float s, float h = 4) const;

private:
    int segment_at(float s, PathCursor& at) const;

    std::vector<Vec3> points_;
    std::vector<float> cum_;     // distance at each point; with a loop, one more for the closing segment
    std::vector<Vec3> corner_;   // horizontal unit cross direction at each point, halfway between its segments'
    std::vector<float> turned_;  // heading change (rad) summed over the points up to each one
    bool loop_ = false;
    const GameObject* built_for_ = nullptr;
    int built_count_ = -1;
    mutable PathCursor cursor_;
    mutable PathCursor curve_at_[3];
};

}  // namespace eng
