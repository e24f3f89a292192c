#pragma once
// Roads and bikes for vehicle tests: a road is a flat mesh strip along a path of
// waypoints; a bike is a 200 kg body with one box and a controller.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace ride {

struct Road {
    eng::GameObject* path = nullptr;  // waypoints as children
    eng::GameObject* surface = nullptr;
    std::vector<eng::Vec3> points;
};

// The surface runs `run_off` metres past the last waypoint.
inline Road make_road(std::vector<eng::Vec3> points, float half_width = 6, float run_off = 0) {
    Road road;
    road.points = points;
    road.path = eng::GameObject::create("Path");
    for (std::size_t i = 0; i < points.size(); ++i)
        eng::GameObject::create("WP" + std::to_string(i), road.path)->transform().set_position(points[i]);
    road.surface = eng::GameObject::create("Road");
    std::vector<eng::Vec3> verts;
    std::vector<int> idx;
    if (run_off > 0 && points.size() >= 2) {
        eng::Vec3 last = points.back();
        points.push_back(last + eng::normalized(last - points[points.size() - 2]) * run_off);
    }
    eng::MeshCollider::ribbon(points, half_width, verts, idx);
    road.surface->add_component<eng::MeshCollider>()->set_triangles(verts, idx);
    return road;
}

// A closed road: the path's last waypoint leads back to its first.
inline Road make_circuit(std::vector<eng::Vec3> points, float half_width) {
    Road road = make_road(points, half_width);
    points.push_back(points.front());
    std::vector<eng::Vec3> verts;
    std::vector<int> idx;
    eng::MeshCollider::ribbon(points, half_width, verts, idx);
    road.surface->get_component<eng::MeshCollider>()->set_triangles(verts, idx);
    return road;
}

// A straight road along +z from the origin.
inline Road straight_road(float length = 3000, float half_width = 6) {
    std::vector<eng::Vec3> pts;
    for (float z = -20; z <= length; z += 50) pts.push_back({0, 0, z});
    return make_road(pts, half_width);
}

// Points every `step` metres round an arc: centre c, radius r, from angle a0 to
// a1 (radians, measured from +z towards +x).
inline void arc(std::vector<eng::Vec3>& out, eng::Vec3 c, float r, float a0, float a1, float step = 5) {
    int n = std::max(1, int(std::fabs(a1 - a0) * r / step));
    for (int i = 1; i <= n; ++i) {
        float a = a0 + (a1 - a0) * float(i) / float(n);
        out.push_back({c.x + r * std::sin(a), c.y, c.z + r * std::cos(a)});
    }
}

// Lays out a course: straights and constant-radius bends from a start heading +z.
struct Turtle {
    eng::Vec3 at{};
    float heading = 0;  // radians from +z towards +x
    std::vector<eng::Vec3> points{eng::Vec3{}};

    eng::Vec3 right(float h) const { return {std::cos(h), 0, -std::sin(h)}; }
    void straight(float length, float step = 10) {
        int n = std::max(1, int(length / step));
        eng::Vec3 dir{std::sin(heading), 0, std::cos(heading)};
        eng::Vec3 from = at;
        for (int i = 1; i <= n; ++i) points.push_back(from + dir * (length * float(i) / float(n)));
        at = points.back();
    }
    // Positive degrees turn right.
    void turn(float degrees, float radius, float step = 5) {
        float side = degrees >= 0 ? 1.0f : -1.0f;
        float total = std::fabs(degrees) * eng::deg_to_rad;
        eng::Vec3 centre = at + right(heading) * (radius * side);
        int n = std::max(2, int(total * radius / step));
        float h0 = heading;
        for (int i = 1; i <= n; ++i) {
            float h = h0 + side * total * float(i) / float(n);
            points.push_back(centre - right(h) * (radius * side));
        }
        heading = h0 + side * total;
        at = points.back();
    }
};

inline eng::GameObject* make_bike(const std::string& name, eng::Vec3 at, float yaw_degrees = 0) {
    eng::GameObject* bike = eng::GameObject::create(name);
    bike->set_tag("Player");
    bike->transform().set_position(at);
    bike->transform().set_rotation(eng::Quat::euler(0, yaw_degrees, 0));
    bike->add_component<eng::Rigidbody>()->mass = 200;
    auto* box = bike->add_component<eng::BoxCollider>();
    box->size = {0.5f, 0.9f, 2.0f};
    box->center = {0, 0.85f, 0};
    bike->add_component<eng::VehicleController>();
    return bike;
}

struct VehicleTest : ::testing::Test {
    eng::Runtime rt;
    static constexpr double dt = 1.0 / 60;
    void seconds(double s) { rt.frames(int(s / dt + 0.5), dt); }
    static eng::VehicleController& controller(eng::GameObject* o) {
        return *o->get_component<eng::VehicleController>();
    }
};

}  // namespace ride
