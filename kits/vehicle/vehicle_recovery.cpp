/*
 * Each fixed step finds the vehicle on the road and turns what it sees into three running timers;
 * one that reaches its limit puts the vehicle back through recover(), which leaves the actual move
 * to VehicleController::reset_vehicle(). A vehicle that has just regained control is checked
 * before any of this and reset without a wait. Losing control or the road clears the timers, so
 * time from before never counts afterwards.
 */
#include "kits/vehicle/vehicle_recovery.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(VehicleRecovery) {
    REG_FIELD(off_course_seconds);
    REG_FIELD(stuck_seconds);
    REG_FIELD(overturned_seconds);
    REG_FIELD(course_margin);
    REG_FIELD(stuck_speed);
    REG_FIELD(off_road);
    REG_FIELD(off_course);
    REG_FIELD(lateral);
    REG_FIELD(recoveries);
    REG_FIELD(last_reason);
    REG_METHOD(recover);
}

// With could_drive_ false, the first step on which the vehicle may drive counts as controls handed
// back, so a start in a blocked spot is caught too.
void VehicleRecovery::on_enable() {
    clear_timers();
    could_drive_ = false;
    road_.reset();
}

void VehicleRecovery::recover(const std::string& reason) {
    auto* vc = get_component<VehicleController>();
    if (!vc) return Log::warning("VehicleRecovery on '" + game_object().path() + "' has no VehicleController");
    vc->reset_vehicle();
    ++recoveries;
    last_reason = reason;
    clear_timers();
    off_road = off_course = false;
    Log::info("VehicleRecovery: '" + game_object().path() + "' back on the road (" + reason + ")");
}

bool VehicleRecovery::blocked() const {
    auto* vc = get_component<VehicleController>();
    const Transform& tf = transform();
    QueryOptions q;
    // Without this the box would find the vehicle itself and report it blocked at every hand-back.
    q.ignore_body = vc ? vc->body() : nullptr;
    q.include_static = false;
    // The bike's own length and three metres ahead of it (it may have bounced back off what it hit).
    Vec3 centre = tf.position() + tf.up() * 1.0f + tf.forward() * 1.5f;
    return !PhysicsWorld::get().overlap_box(centre, {0.5f, 0.6f, 2.5f}, tf.rotation(), q).empty();
}

void VehicleRecovery::fixed_update() {
    auto* vc = get_component<VehicleController>();
    Rigidbody* rb = vc ? vc->body() : nullptr;
    if (!vc || !rb) return;
    const bool can_drive = vc->can_drive && !rb->is_kinematic;
    const bool handed_back = can_drive && !could_drive_;
    could_drive_ = can_drive;
    if (!can_drive) {
        clear_timers();
        return;
    }
    // Controls back after a crash: start it free, not wedged against what it hit.
    if (handed_back && (blocked() || vc->overturned())) return recover(vc->overturned() ? "overturned" : "blocked");
    const float dt = Time::delta_time();
    const Vec3 pos = transform().position();
    RoadSpot spot = road_.locate(pos);
    if (!spot.found) {
        off_road = off_course = vc->off_road = false;
        clear_timers();
        return;
    }
    lateral = spot.lateral;
    const float side = std::fabs(spot.lateral);
    off_road = side > spot.half_width;
    // In the air the controller gets no off-road drag, though off_road here still reports the
    // position.
    vc->off_road = off_road && vc->grounded();
    // Off the course: beside it past the shoulders, or fallen well below it.
    off_course = side > spot.verge + course_margin || spot.height_above < -4;
    // Each timer counts an unbroken stretch: after 2.9 s off the course, one step back on it
    // starts again from 0.
    off_course_time_ = off_course ? off_course_time_ + dt : 0;
    const bool pushing = vc->throttle > 0.3f && vc->speed < stuck_speed;
    stuck_time_ = pushing ? stuck_time_ + dt : 0;
    overturned_time_ = vc->overturned() ? overturned_time_ + dt : 0;

    if (off_course_time_ >= off_course_seconds)
        recover("off course");
    else if (overturned_time_ >= overturned_seconds)
        recover("overturned");
    else if (stuck_time_ >= stuck_seconds)
        recover("stuck");
}

}  // namespace eng
