/*
 * Each fixed step this finds how far along its waypoint route the vehicle is, picks a sideways
 * line clear of other bodies, works out a speed the coming curves allow, and hands a target point
 * and speed to the VehicleController, which works the pedals. The order matters: the route must be
 * valid before progress is measured, and both the traffic checks and the curve scan start from
 * that progress. Traffic code only sets swerve_target_; swerve_ follows it gradually, so a change
 * of line never jerks the steering point sideways.
 */
#include "kits/vehicle/vehicle_ai.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(VehicleAI) {
    REG_OPTIONAL(path);  // a player bike gets one when the autopilot takes over
    REG_FIELD(carefulness);
    REG_FIELD(loop);
    REG_FIELD(avoid_traffic);
    REG_FIELD(lane_offset);
    REG_FIELD(road_half_width);
    REG_FIELD(look_ahead);
    REG_FIELD(progress);
    REG_FIELD(finished);
}

namespace {
constexpr float g = 9.81f;
constexpr float line_spacing = 3.0f;  // a swerve moves one lane line at a time
}  // namespace

VehicleAI* VehicleAI::enable_on(GameObject& vehicle, GameObject* path_object) {
    VehicleAI* ai = vehicle.get_component<VehicleAI>();
    if (!ai) ai = vehicle.add_component<VehicleAI>();
    if (path_object) {
        ai->path = path_object;
        ai->refresh_path();
    }
    if (!ai->path) Log::warning("VehicleAI: '" + vehicle.path() + "' has no path to follow");
    if (!vehicle.get_component<VehicleController>())
        Log::warning("VehicleAI: '" + vehicle.path() + "' has no VehicleController to drive");
    ai->set_enabled(true);
    return ai;
}

void VehicleAI::disable_on(GameObject& vehicle) {
    if (auto* ai = vehicle.get_component<VehicleAI>()) ai->set_enabled(false);
}

// Clearing located_ makes the next projection run without the old progress as a hint, since the
// vehicle may have been moved while the driver was off.
void VehicleAI::on_enable() {
    located_ = false;
    finished = false;
    swerve_ = swerve_target_ = 0;
}

void VehicleAI::on_disable() {
    // The controller keeps its last inputs until they are set again, so without this the vehicle
    // would go on with the throttle it had.
    if (auto* vc = get_component<VehicleController>()) vc->set_inputs(0, 0, 0);
}

bool VehicleAI::ensure_route() {
    GameObject* p = path.get();
    if (!p) return false;
    if (route_.rebuild_if_changed(*p, loop)) {
        located_ = false;
        float segment = route_.valid() ? route_.length() / float(route_.segment_count()) : 6;
        // The window follows the average waypoint spacing: 10 m segments read curvature over 12 m
        // either side, while very short or long ones are held to 5 and 25 m.
        curve_window_ = std::clamp(segment * 1.2f, 5.0f, 25.0f);
    }
    return route_.valid();
}

void VehicleAI::fixed_update() {
    auto* vc = get_component<VehicleController>();
    if (!vc || !vc->can_drive) return;
    if (!ensure_route()) {
        if (!warned_)
            Log::warning("VehicleAI on '" + game_object().path() + "' needs a path object with two or more waypoints");
        warned_ = true;
        vc->set_inputs(0, 1, 0);
        return;
    }
    const float dt = Time::delta_time();
    const Vec3 pos = transform().position();
    progress = (located_ ? route_.project(pos, progress) : route_.project(pos)).s;
    located_ = true;
    // An open route counts as done 2 m before its end, so a 500 m route finishes at 498 m. The
    // flag then holds the brake on until on_enable clears it.
    if (!loop && progress >= route_.length() - 2) finished = true;
    if (finished) {
        vc->set_inputs(0, 1, 0);
        return;
    }

    const float v = vc->forward_speed();
    float speed_cap = 1e9f;
    if (avoid_traffic)
        choose_line(*vc, v, speed_cap);
    else
        swerve_target_ = 0;
    // The line shifts at 3.5 m/s at most, so a full 3 m swerve takes a little under a second.
    swerve_ = move_towards(swerve_, swerve_target_, 3.5f * dt);

    // Pure pursuit of a point ahead on the chosen line.
    float reach = std::clamp(look_ahead + std::fabs(v) * 0.45f, look_ahead, 30.0f);
    // The aim point moves out with speed: with look_ahead at 6, 20 m/s gives 15 m. On an open
    // route it stops at the last point instead of running past it.
    float ts = loop ? progress + reach : std::min(progress + reach, route_.length());
    Vec3 target = route_.point_at(ts) + route_.side_at(ts) * (lane_offset + swerve_);
    vc->drive_towards(target, std::min(target_speed(*vc, v), speed_cap));
}

// Returns the highest speed from which each curve within braking range can still be met at its
// corner speed, sqrt(a_lat / k). With a_lat 6 and a 40 m radius the corner allows 15.5 m/s; 30 m
// before it, braking at 6 m/s² allows sqrt(240 + 360), about 24.5 m/s now.
float VehicleAI::target_speed(const VehicleController& vc, float v) const {
    const float care = clamp01(carefulness);
    const float a_lat = std::max(vc.grip, 0.05f) * g * (0.8f - 0.35f * care);
    // The floor of 0.5 keeps the horizon below from growing without bound when the brakes are set
    // very weak.
    const float a_brake = std::max(vc.brake_deceleration() * (0.7f - 0.3f * care), 0.5f);
    float want = vc.max_speed_ms() * (1 - 0.1f * care);
    const float horizon = v * v / (2 * a_brake) + 15;
    for (float d = 0; d <= horizon; d += 3) {
        float s = progress + d;
        if (!loop && s > route_.length()) break;
        // Braking room alone allows the speed from here on: nothing farther can lower it.
        if (2 * a_brake * d >= want * want * 1.001f) break;
        // Most samples turn too little to matter: the path's bound on the turn tells
        // so (padded for rounding) without working out the turn itself.
        const float most = route_.curvature_bound(s, curve_window_) * 1.001f + 2e-4f;
        // Compares squared speeds to spare the square roots: the left side is the least this
        // sample could demand, so if that is not below `want` the sample cannot lower it.
        if (a_lat / most + 2 * a_brake * d >= want * want * 1.001f) continue;
        float k = route_.curvature_at(s, curve_window_);
        if (k < 1e-4f) continue;
        float corner = std::sqrt(a_lat / k);
        want = std::min(want, std::sqrt(corner * corner + 2 * a_brake * d));
    }
    return want;
}

// Returns `reach` when nothing is hit. `offset` counts from the path line, so callers add
// lane_offset themselves. The rays are straight chords between two route points and do not bend
// with the road.
float VehicleAI::clearance(const VehicleController& vc, float offset, float reach, float& blocker_speed) const {
    const float lift = 0.8f;
    QueryOptions q;
    q.ignore_body = vc.body();
    q.include_static = false;
    float free = reach;
    blocker_speed = 1e9f;
    const float s0 = progress + 1.0f, s1 = loop ? progress + reach : std::min(progress + reach, route_.length());
    if (s1 <= s0) return reach;
    // Two rays a bike's width apart along the line.
    for (float side : {-0.6f, 0.6f}) {
        Vec3 a = route_.point_at(s0) + route_.side_at(s0) * (offset + side) + Vec3{0, lift, 0};
        Vec3 b = route_.point_at(s1) + route_.side_at(s1) * (offset + side) + Vec3{0, lift, 0};
        RaycastHit hit;
        if (!PhysicsWorld::get().raycast(a, b - a, length(b - a), hit, q) || hit.distance >= free) continue;
        free = hit.distance;
        // Only the speed along the route counts, so an oncoming body gives a negative value and a
        // collider without a Rigidbody counts as standing.
        blocker_speed = hit.rigidbody ? dot(hit.rigidbody->velocity, route_.direction_at(s0)) : 0.0f;
    }
    return free;
}

bool VehicleAI::keep_side_gap(const VehicleController& vc, float room, float& speed_cap) {
    // Rays ahead miss a rider alongside; keep a gap to it sideways, and drop back
    // when the road has no room for that.
    constexpr float gap = 2.2f;
    QueryOptions q;
    q.ignore_body = vc.body();
    q.include_static = false;
    const Vec3 pos = transform().position();
    const float mine = route_.project(pos, progress).lateral;
    bool moved = false;
    for (Collider* c : PhysicsWorld::get().overlap_sphere(pos + Vec3{0, 0.8f, 0}, 3.0f, q)) {
        if (!c->attached_rigidbody()) continue;
        auto other = route_.project(c->world_center(), progress);
        float d = other.lateral - mine;
        if (std::fabs(other.s - progress) > 3.5f || std::fabs(d) >= gap) continue;
        // The wanted line lies 2.2 m from the rider, on the side the vehicle is already on, and is
        // stored relative to lane_offset. With no lane offset, a rider at 1.5 m right gives -0.7.
        float want = (d > 0 ? other.lateral - gap : other.lateral + gap) - lane_offset;
        if (std::fabs(lane_offset + want) > room) {
            speed_cap = std::max(0.0f, vc.forward_speed() - 2);
            continue;
        }
        swerve_target_ = want;
        moved = true;
    }
    return moved;
}

void VehicleAI::choose_line(const VehicleController& vc, float v, float& speed_cap) {
    const float reach = std::clamp(10 + std::fabs(v) * 1.8f, 10.0f, 70.0f);
    const float room = std::max(road_half_width - 0.8f, 0.0f);
    const bool beside = keep_side_gap(vc, room, speed_cap);
    float blocker = 0;
    float here = clearance(vc, lane_offset + swerve_target_, reach, blocker);
    if (here >= reach) {
        float unused;
        // Going back to the lane line needs its whole reach clear and no rider alongside, or the
        // vehicle would turn in on the one it is passing.
        if (!beside && swerve_target_ != 0 && clearance(vc, lane_offset, reach, unused) >= reach) swerve_target_ = 0;
        return;
    }
    float best = swerve_target_, best_free = here, best_blocker = blocker;
    // Another line must offer over 4 m more free road than the best so far, which stops the
    // vehicle weaving between lines that are about equal.
    for (float delta : {-line_spacing, line_spacing}) {
        float candidate = swerve_target_ + delta;
        if (std::fabs(lane_offset + candidate) > room) continue;
        float b = 0;
        float free = clearance(vc, lane_offset + candidate, reach, b);
        if (free > best_free + 4) best = candidate, best_free = free, best_blocker = b;
    }
    swerve_target_ = best;
    if (best_free < reach) {
        // Boxed in: settle in behind whatever is ahead.
        float gap = best_free - (4 + std::fabs(v) * 0.6f);
        // Matches the blocker's speed, corrected by half the gap error. At 10 m/s the wanted gap
        // is 10 m, so 20 m free behind a blocker doing 8 allows 13 m/s, and 6 m free allows only
        // 6.
        speed_cap = std::max(0.0f, std::min(best_blocker, 1e6f) + gap * 0.5f);
    }
}

}  // namespace eng
