#pragma once
// An arcade motorbike (or car) on one dynamic Rigidbody.
//
// Each fixed step the controller casts one suspension ray down from every wheel
// point and pushes the body up with a damped spring, so the body floats above the
// road and never scrapes it. On the ground it then sets the body's velocity in the
// ground plane itself: engine force up to max_speed (a hard ceiling), brakes,
// rolling and air drag, and sideways grip; and its angular velocity: a yaw rate
// from steering, limited by grip, with pitch and roll pulled back to the ground
// normal. The body therefore never falls over by itself; collisions still push and
// spin it, and the next steps take it back in hand. The lean into turns is for
// the eye only (lean_angle, and the optional lean_visual object).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

class GameObject;
class Rigidbody;

class VehicleController : public Component {
public:
    // Inputs: throttle -1..1 (negative brakes, then reverses), brake 0..1, steer -1..1 (right positive).
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    // Reported: speed over the ground in km/h.
    float speed = 0;

    float max_speed = 130;         // km/h
    float max_reverse_speed = 20;  // km/h
    float engine_torque = 3500;
    float drive_ratio = 0.35f;        // wheel force per unit of engine torque (N per N m)
    float brake_force = 2400;         // N at full brake
    float rolling_resistance = 0.3f;  // m/s^2
    float engine_braking = 1.0f;      // m/s^2 more while off the throttle
    float air_drag = 0.25f;           // N per (m/s)^2
    float grip = 1.1f;                // sideways friction coefficient
    float max_steer_angle = 32;       // degrees; full lock is also limited by grip at speed
    float wheel_base = 1.4f;          // m
    float max_lean_angle = 40;        // degrees; 0 for cars
    std::vector<Vec3> wheel_points{{0, 0.7f, 0.7f}, {0, 0.7f, -0.7f}};  // local suspension mounts
    float suspension_length = 0.75f;    // ray length from a mount to the ground at full extension
    float suspension_frequency = 2.0f;  // Hz
    float suspension_damping = 0.8f;    // share of critical damping

    // Off the asphalt (set each step by whoever tracks the road): grass and sand
    // hold the bike back and cap its speed.
    bool off_road = false;
    float off_road_drag = 2.5f;     // m/s^2 more rolling resistance
    float off_road_max_speed = 55;  // km/h; faster than this it slows hard

    bool can_drive = true;         // false: inputs ignored, the vehicle coasts to a stop
    bool simulate_damage = false;  // cosmetic: collisions add to `damage`
    float damage = 0;              // 0..1, for the renderer
    Ref<GameObject> lean_visual;   // rolled by the lean angle every frame, if set
    Ref<GameObject> road_path;     // reset faces along this path, if set

    void set_inputs(float throttle_in, float brake_in, float steer_in);
    void set_can_drive(bool allowed) { can_drive = allowed; }
    // Rights the vehicle, at rest and upright. Near a road (an active RoadMesh) it
    // is put on the asphalt at the nearest point, facing along the road, moved on
    // along it until nothing else stands there. Elsewhere it stays where it is, on
    // the ground below, facing along road_path, else an AI driver's path, else its own heading.
    void reset_vehicle();

    // Degrees, positive leaning right.
    float lean_angle() const { return lean_; }
    bool grounded() const { return grounded_wheels_ > 0; }
    int grounded_wheels() const { return grounded_wheels_; }
    // Tipped more than 75 degrees from upright: no control until reset.
    bool overturned() const;
    // Signed speed along the heading, m/s.
    float forward_speed() const;
    float max_speed_ms() const { return max_speed / 3.6f; }
    // The steer input that drives a path of the given curvature (1/m, right positive) at speed v (m/s).
    float steer_for_curvature(float curvature, float v) const;
    // For drivers: sets the inputs to steer for `target` (pure pursuit) and to hold `speed_ms`.
    void drive_towards(Vec3 target, float speed_ms);
    // Braking deceleration at full brake, m/s^2.
    float brake_deceleration() const;
    Rigidbody* body() const;

    void start() override;
    void fixed_update() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;

private:
    void suspend(Rigidbody& rb, Vec3& ground_normal);
    void drive(Rigidbody& rb, float dt, Vec3 n, float throttle_in, float brake_in);
    void hold_upright(Rigidbody& rb, float dt, Vec3 target_up, float yaw_rate, bool steer_yaw);
    // Curvature (1/m) that full steer gives at speed v.
    float full_lock_curvature(float v) const;

    int grounded_wheels_ = 0;
    float lean_ = 0;
    float target_lean_ = 0;
    bool warned_ = false;
};

}  // namespace eng
