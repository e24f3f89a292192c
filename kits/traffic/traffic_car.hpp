#pragma once
// One car of the road traffic: keeps to its lane at its cruising speed, slowing
// behind whatever is ahead in the lane, until something hits it; from then on it
// is left to the physics and rolls to a stop.
//
// While it drives, the car is a kinematic body laid on its lane: the path gives
// its height and heading (front and rear axle on the lane line), so it casts no
// suspension rays, and it learns what is ahead from the spawner's bookkeeping,
// not from rays. It still collides with the riders, so a rider that hits it gets
// the contact. The hit turns it into a dynamic body at the speed it had, and its
// VehicleController (which does nothing for a kinematic body) takes it from there.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "kits/vehicle/waypoint_path.hpp"

namespace eng {

class TrafficSpawner;

class TrafficCar : public Component {
public:
    float cruise_speed = 50;  // km/h
    float lane = 1.75f;       // metres right of the path line
    int direction = 1;        // +1 along the path, -1 against it
    bool hit = false;
    float progress = 0;        // distance along the path (m)
    int kind = 0;              // which car model (the spawner's numbering)
    float speed = 0;           // reported: km/h along its heading
    float acceleration = 3;    // m/s^2 up to its cruising speed
    float braking = 7;         // m/s^2 at most, behind something slower
    Vec3 size{2, 1.5f, 4.5f};  // width, height, length (the spawner's measure of the model)
    int side = 0;              // the spawner's bookkeeping: ahead of the player (+1) or behind (-1)
    float lateral = 0;         // metres right of the path line: its lane, or where a wreck lies
    float hit_time = 0;        // seconds since it was hit
    bool pass_sounded = false;

    // Puts the car to work: lane, direction and speed, starting at `s` along the
    // path, laid on the lane there.
    void launch(TrafficSpawner& owner, float lane_offset, int dir, float speed_kmh, float s, Vec3 car_size);
    TrafficSpawner* spawner() const { return spawner_.get(); }
    // Speed along the path's direction of travel at its place (m/s, negative against it).
    float speed_along_path() const;

    void fixed_update() override;
    void on_collision_enter(const Collision& c) override;

private:
    // Sets the pose from `progress`: centred between its axles on the lane.
    void place(const WaypointPath& road);
    void let_go();

    Ref<TrafficSpawner> spawner_;
    PathCursor at_;
};

}  // namespace eng
