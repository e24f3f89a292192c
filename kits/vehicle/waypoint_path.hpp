#pragma once
// A road line through ordered waypoints (the children of a path object), measured
// by distance along it. Used by the AI driver, the reset and the traffic lanes.
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class GameObject;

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

    struct Projection {
        float s = 0;        // distance along the path
        float lateral = 0;  // metres to the right of the line (negative: left)
        Vec3 point;         // nearest point on the line
    };
    // Nearest point on the line. With near_s >= 0 only the stretch from
    // near_s - behind to near_s + ahead is searched, so a road that doubles back
    // cannot snatch the projection.
    Projection project(Vec3 p, float near_s = -1, float behind = 20, float ahead = 60) const;

    // Clamped to [0, length], or wrapped when the path loops.
    float wrap(float s) const;
    Vec3 point_at(float s) const;
    // Horizontal unit direction of travel, and the unit vector to its right.
    Vec3 direction_at(float s) const;
    Vec3 side_at(float s) const;
    // Turning per metre around s (1 / radius), from the heading change over 2h.
    float curvature_at(float s, float h = 4) const;

private:
    int segment_at(float s) const;

    std::vector<Vec3> points_;
    std::vector<float> cum_;  // distance at each point; with a loop, one more for the closing segment
    bool loop_ = false;
    const GameObject* built_for_ = nullptr;
    int built_count_ = -1;
};

}  // namespace eng
