/*
 * Moves one traffic car in fixed steps along its spawner's road. While driving, each step asks the
 * spawner for the room ahead, adjusts the speed, advances progress and derives the pose from it.
 * After the first collision the flow reverses: progress and speed are read back from the physics
 * body. launch must come first, as a step without a spawner does nothing.
 */
#include "kits/traffic/traffic_car.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(TrafficCar) {
    REG_FIELD(cruise_speed);
    REG_FIELD(lane);
    REG_FIELD(direction);
    REG_FIELD(hit);
    REG_FIELD(progress);
    REG_FIELD(kind);
    REG_OPTIONAL(speed);
    REG_OPTIONAL(acceleration);
    REG_OPTIONAL(braking);
}

// Also resets a pooled car that may have been wrecked, so what let_go changed has to be undone
// here.
void TrafficCar::launch(TrafficSpawner& owner, float lane_offset, int dir, float speed_kmh, float s, Vec3 car_size) {
    spawner_ = &owner;
    lane = lateral = lane_offset;
    direction = dir >= 0 ? 1 : -1;
    cruise_speed = speed = speed_kmh;
    progress = s;
    size = car_size;
    hit = false;
    // Zero means no side yet, so the spawner's first look at the car counts no pass.
    side = 0;
    hit_time = 0;
    pass_sounded = false;
    if (auto* rb = get_component<Rigidbody>()) rb->set_kinematic(true);
    if (auto* vc = get_component<VehicleController>()) {
        vc->can_drive = true;  // idle while the body is kinematic; it coasts once hit
        vc->set_inputs(0, 0, 0);
    }
    if (owner.route().valid()) place(owner.route());
}

float TrafficCar::speed_along_path() const {
    if (hit) {
        auto* rb = get_component<Rigidbody>();
        const TrafficSpawner* owner = spawner_.get();
        if (!rb || !owner) return 0;
        // The lookup gets a copy, so at_ stays unchanged in this const method.
        PathCursor at = at_;
        return dot(rb->velocity, owner->route().direction_at(progress, at));
    }
    return speed / 3.6f * float(direction);
}

void TrafficCar::place(const WaypointPath& road) {
    // The axles as the wheel mounts sit: 0.7 m in from either end.
    const float half_base = std::max(size.z * 0.5f - 0.7f, 0.3f) * float(direction);
    const TrafficSpawner* owner = spawner_.get();
    // For an oncoming car half_base is negative: 4.5 m long at progress 100, its front axle is at
    // 98.45 and its rear at 101.55, which turns it against the path.
    const float front_s = progress + half_base, rear_s = progress - half_base;
    const float front_l = lane + (owner ? owner->lane_shift(*this, front_s) : 0.0f);
    const float rear_l = lane + (owner ? owner->lane_shift(*this, rear_s) : 0.0f);
    const Vec3 front = road.lane_point(front_s, front_l, at_);
    const Vec3 rear = road.lane_point(rear_s, rear_l, at_);
    lateral = (front_l + rear_l) * 0.5f;
    Transform& tf = transform();
    tf.set_position((front + rear) * 0.5f);
    if (length(front - rear) > 1e-3f) tf.set_rotation(Quat::look_rotation(front - rear));
}

void TrafficCar::fixed_update() {
    TrafficSpawner* owner = spawner_.get();
    if (!owner || !owner->route().valid()) return;
    const WaypointPath& road = owner->route();
    const float dt = Time::delta_time();
    if (hit) {
        hit_time += dt;
        auto proj = road.project(transform().position(), progress, 30, 30, at_);
        progress = proj.s;
        lateral = proj.lateral;
        auto* rb = get_component<Rigidbody>();
        speed = rb ? length(rb->velocity) * 3.6f : 0.0f;
        return;
    }
    float v = speed / 3.6f;
    float want = cruise_speed / 3.6f;
    // Keep a gap to whatever is ahead in the lane.
    const float reach = 8 + v * 1.5f;
    float their = 0;
    const float room = owner->room_ahead(*this, reach, their);
    // Settles at the other's speed 8 m behind it: at their 5 m/s, room 12 allows 7 and room 4 only
    // 3. The floor of zero stops the car rather than reversing it.
    if (room < reach) want = std::min(want, std::max(0.0f, their + (room - 8) * 0.5f));
    v = move_towards(v, want, (want > v ? acceleration : braking) * dt);
    speed = v * 3.6f;
    progress += float(direction) * v * dt;
    if (road.loop()) progress = road.wrap(progress);
    place(road);
}

// Later contacts are ignored; they would restart hit_time and delay the wreck's clearing.
void TrafficCar::on_collision_enter(const Collision&) {
    if (!hit) let_go();
}

void TrafficCar::let_go() {
    hit = true;
    hit_time = 0;
    if (auto* rb = get_component<Rigidbody>()) {
        rb->set_kinematic(false);
        // On at the pace it drove; the physics and the controller's drag stop it.
        rb->velocity = transform().forward() * (speed / 3.6f);
        rb->angular_velocity = Vec3{};
    }
    if (auto* vc = get_component<VehicleController>()) vc->can_drive = false;
}

}  // namespace eng
