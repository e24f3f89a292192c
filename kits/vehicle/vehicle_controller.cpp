/*
 * Turns throttle, brake and steering into the motion of a Rigidbody. Inputs are only stored when
 * set; fixed_update reads them, and first casts the wheel rays, because the count of grounded
 * wheels and the ground normal decide whether and along which plane the vehicle is driven and held
 * upright. Springs act through forces, while driving and balance write the linear and angular
 * velocity directly. Lean is worked out from the turn for show and applied to a separate visual.
 * reset_vehicle puts a stuck or fallen vehicle back in a drivable pose and clears its motion.
 */
#include "kits/vehicle/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/vehicle/road_tracker.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/waypoint_path.hpp"

namespace eng {

ENG_REGISTER(VehicleController) {
    REG_FIELD(throttle);
    REG_FIELD(brake);
    REG_FIELD(steer);
    REG_FIELD(speed);
    REG_FIELD(max_speed);
    REG_FIELD(max_reverse_speed);
    REG_FIELD(engine_torque);
    REG_FIELD(drive_ratio);
    REG_FIELD(brake_force);
    REG_FIELD(rolling_resistance);
    REG_FIELD(engine_braking);
    REG_FIELD(air_drag);
    REG_FIELD(grip);
    REG_FIELD(max_steer_angle);
    REG_FIELD(wheel_base);
    REG_FIELD(max_lean_angle);
    REG_FIELD(wheel_points);
    REG_FIELD(suspension_length);
    REG_FIELD(suspension_frequency);
    REG_FIELD(suspension_damping);
    REG_OPTIONAL(off_road);
    REG_OPTIONAL(off_road_drag);
    REG_OPTIONAL(off_road_max_speed);
    REG_FIELD(can_drive);
    REG_FIELD(simulate_damage);
    REG_FIELD(damage);
    REG_OPTIONAL(lean_visual);
    REG_OPTIONAL(road_path);
    REG_METHOD(reset_vehicle);
    REG_METHOD(set_can_drive);
}

namespace {

constexpr float g = 9.81f;
constexpr float overturn_cos = 0.2588f;  // cos 75 degrees

// NaN and infinity become 0, so a bad input cannot get into the body's velocity; `lo` is -1 for
// two-way controls and 0 for the brake.
float input(float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f; }

}  // namespace

Rigidbody* VehicleController::body() const { return get_component<Rigidbody>(); }

void VehicleController::set_inputs(float throttle_in, float brake_in, float steer_in) {
    throttle = throttle_in;
    brake = brake_in;
    steer = steer_in;
}

void VehicleController::start() {
    if (!body()) Log::warning("VehicleController on '" + game_object().path() + "' has no Rigidbody to drive");
}

// Both vectors are units, so their dot product is the cosine of the tilt, and a smaller value
// means more than 75 degrees.
bool VehicleController::overturned() const { return dot(transform().up(), Vec3::up()) < overturn_cos; }

float VehicleController::forward_speed() const {
    Rigidbody* rb = body();
    return rb ? dot(rb->velocity, transform().forward()) : 0.0f;
}

// Full-brake deceleration in m/s², which VehicleAI plans its braking with. Engine braking and air
// drag are left out.
float VehicleController::brake_deceleration() const {
    Rigidbody* rb = body();
    float m = rb && rb->mass > 0 ? rb->mass : 1.0f;
    return brake_force / m + rolling_resistance;
}

// The tightest turn, as 1 / radius: at low speed the steering angle and wheel base limit it, at
// higher speed grip does. With grip 1 at 20 m/s it is 9.81 / 400, a radius of about 41 m.
float VehicleController::full_lock_curvature(float v) const {
    float geometric = std::tan(std::clamp(max_steer_angle, 0.0f, 80.0f) * deg_to_rad) / std::max(wheel_base, 0.1f);
    float grip_limit = std::max(grip, 0.05f) * g / std::max(v * v, 1e-3f);
    return std::min(geometric, grip_limit);
}

// The inverse of the yaw rate step in fixed_update, which multiplies steer by the same full-lock
// curvature; change both together or drive_towards will miss the arc it asks for.
float VehicleController::steer_for_curvature(float curvature, float v) const {
    float full = full_lock_curvature(std::fabs(v));
    return full > 0 ? std::clamp(curvature / full, -1.0f, 1.0f) : 0.0f;
}

// Steers along the arc that passes through the target, whose curvature is 2 sin(angle) / distance.
// A target 10 m away and 30 degrees to one side needs 2 * 0.5 / 10 = 0.1, a 10 m radius.
void VehicleController::drive_towards(Vec3 target, float speed_ms) {
    const float v = forward_speed();
    Vec3 to = target - transform().position();
    to.y = 0;
    Vec3 fwd = transform().forward();
    fwd.y = 0;
    fwd = normalized(fwd);
    float s = 0;
    const float dist = length(to);
    if (dist > 0.5f && fwd != Vec3{}) {
        Vec3 dir = to / dist;
        float sin_a = dot(cross(fwd, dir), Vec3::up());
        if (dot(fwd, dir) < 0)
            s = sin_a >= 0 ? 1.0f : -1.0f;  // behind: full lock round
        else
            s = steer_for_curvature(2 * sin_a / dist, std::max(std::fabs(v), 1.0f));
    }
    // Up to 1.5 m/s too fast the vehicle just coasts, so it does not flick between throttle and
    // brake. Being 1 m/s too slow gives 0.8 throttle, and 1.5 m/s gives full.
    float err = speed_ms - v;
    float t = 0, b = 0;
    if (err > 0)
        t = std::clamp(0.4f + err * 0.4f, 0.0f, 1.0f);
    else if (err < -1.5f)
        b = std::clamp(-err * 0.25f, 0.0f, 1.0f);
    set_inputs(t, b, s);
}

void VehicleController::fixed_update() {
    Rigidbody* rb = body();
    if (!rb) {
        if (!warned_) Log::warning("VehicleController on '" + game_object().path() + "' has no Rigidbody to drive");
        warned_ = true;
        return;
    }
    if (rb->is_kinematic) {
        speed = 0;
        grounded_wheels_ = 0;
        target_lean_ = 0;
        return;
    }
    const float dt = Time::delta_time();
    // Without can_drive the inputs count as zero but the physics goes on, so a moving vehicle
    // rolls to a stop on its springs.
    float t = can_drive ? input(throttle, -1) : 0.0f;
    float b = can_drive ? input(brake, 0) : 0.0f;
    float s = can_drive ? input(steer, -1) : 0.0f;

    Vec3 n;
    suspend(*rb, n);
    // Past the overturn angle neither drive nor balance acts, so the vehicle tumbles and lies as
    // the physics leaves it until it is reset.
    if (overturned()) {
        target_lean_ = 0;
    } else {
        float yaw_rate = 0;
        if (grounded()) {
            drive(*rb, dt, n, t, b);
            float v = forward_speed();
            // v is signed, so the same steering turns the vehicle the other way when it reverses.
            yaw_rate = v * s * full_lock_curvature(std::fabs(v));
            // The angle at which gravity balances the sideways pull: 20 m/s at 0.3 rad/s gives
            // atan(6 / 9.81), about 31 degrees.
            float lean = std::atan(v * yaw_rate / g) * rad_to_deg;
            target_lean_ = std::clamp(lean, -max_lean_angle, max_lean_angle);
        }
        hold_upright(*rb, dt, grounded() ? n : Vec3::up(), yaw_rate, grounded());
    }
    lean_ += (target_lean_ - lean_) * std::min(1.0f, 8 * dt);
    speed = length(rb->velocity) * 3.6f;
}

void VehicleController::suspend(Rigidbody& rb, Vec3& ground_normal) {
    const Transform& tf = transform();
    const Vec3 up = tf.up();
    QueryOptions q;
    q.ignore_body = &rb;
    const float wheels = float(std::max<std::size_t>(wheel_points.size(), 1));
    const float share = std::max(rb.mass, 1e-3f) / wheels;
    const float omega = 2 * pi * std::max(suspension_frequency, 0.1f);
    // Stiffness scales with each wheel's share of the mass, so the springs keep their frequency
    // when the mass changes. A 100 kg share at 2 Hz gives about 15800 N/m. A damping setting of 1
    // is critical.
    const float k = share * omega * omega;
    const float c = share * 2 * std::clamp(suspension_damping, 0.0f, 2.0f) * omega;
    PhysicsWorld& world = PhysicsWorld::get();
    grounded_wheels_ = 0;
    Vec3 normals{};
    for (Vec3 w : wheel_points) {
        Vec3 origin = tf.transform_point(w);
        RaycastHit hit;
        if (!world.raycast(origin, -up, suspension_length, hit, q)) continue;
        ++grounded_wheels_;
        normals += hit.normal;
        float compression = suspension_length - hit.distance;
        // Positive while the wheel point rises away from the ground, which weakens the push; a
        // falling one strengthens it. A negative total is dropped below, so the spring never pulls
        // the vehicle down.
        float closing = dot(rb.point_velocity(origin), up);
        float f = k * compression - c * closing;
        // Applied at the centre: pitch and roll are the upright hold's business.
        if (f > 0) rb.add_force(up * f);
    }
    ground_normal = grounded_wheels_ ? normalized(normals) : Vec3::up();
}

// Splits the velocity into forward, sideways and ground-normal parts, changes the first two and
// puts them back together. The normal part is left as it is for gravity and the suspension.
void VehicleController::drive(Rigidbody& rb, float dt, Vec3 n, float t, float b) {
    const Vec3 fwd = transform().forward();
    const Vec3 f = normalized(fwd - n * dot(fwd, n));
    if (f == Vec3{}) return;
    const Vec3 r = cross(n, f);
    const Vec3 v = rb.velocity;
    float vf = dot(v, f), vr = dot(v, r), vn = dot(v, n);
    const float m = std::max(rb.mass, 1e-3f);
    const float top = std::max(max_speed, 0.0f) / 3.6f;
    const float reverse_top = std::max(max_reverse_speed, 0.0f) / 3.6f;
    const float drive_acc = std::max(engine_torque * drive_ratio, 0.0f) / m;
    const float brake_acc = std::max(brake_force, 0.0f) / m;

    // A total deceleration in m/s²: brake and air drag are forces divided by mass, while rolling
    // resistance and engine braking are already accelerations.
    float stop = brake_acc * b + rolling_resistance + air_drag * vf * vf / m;
    if (t == 0) stop += engine_braking;
    if (off_road) {
        stop += std::max(off_road_drag, 0.0f);
        // Above the off-road limit about 5.9 m/s² of extra drag pulls the speed down gradually,
        // where a clamp would stop it dead at the edge of the road.
        if (std::fabs(vf) > std::max(off_road_max_speed, 0.0f) / 3.6f) stop += 2 * g * 0.3f;
    }
    if (t > 0) {
        // Throttle against the direction of travel brakes until the vehicle is below 0.5 m/s, and
        // only then drives it the other way.
        if (vf < -0.5f)
            stop += brake_acc * t;
        else
            vf += drive_acc * t * dt;
    } else if (t < 0) {
        if (vf > 0.5f)
            stop += brake_acc * -t;
        else
            vf += drive_acc * t * dt;
    }
    // Brakes and drag slow the bike down; they never push it backwards.
    vf = move_towards(vf, 0, stop * dt);
    vf = std::clamp(vf, -reverse_top, top);
    // Parked: hold still rather than creep down a slope.
    if (t == 0 && std::fabs(vf) < 0.3f) vf = 0;
    // Sideways slip fades at 1.5 times grip times gravity. With grip 1 and a 0.02 s step that is
    // about 0.29 m/s per step, so low grip lets the vehicle slide for longer.
    vr = move_towards(vr, 0, std::max(grip, 0.0f) * g * dt * 1.5f);
    rb.velocity = f * vf + r * vr + n * vn;
}

// Replaces the whole angular velocity: the yaw is kept or steered, and the cross product turns the
// up axis towards `target_up` faster the more it tilts. A 10 degree tilt gives about 2.4 rad/s on
// the ground and 0.5 in the air. Pitch and roll from collisions are overwritten.
void VehicleController::hold_upright(Rigidbody& rb, float dt, Vec3 target_up, float yaw_rate, bool steer_yaw) {
    const Vec3 up = transform().up();
    float w_yaw = dot(rb.angular_velocity, up);
    if (steer_yaw) w_yaw += (yaw_rate - w_yaw) * std::min(1.0f, 12 * dt);
    const float stiffness = steer_yaw ? 14.0f : 3.0f;
    rb.angular_velocity = up * w_yaw + cross(up, target_up) * stiffness;
}

void VehicleController::update() {
    if (GameObject* visual = lean_visual.get())
        visual->transform().set_local_rotation(Quat::angle_axis(-lean_, Vec3::forward()));
}

// Knocks of 3 m/s or less do no harm; a 20 m/s hit adds 0.1, and the total stops at 1.
void VehicleController::on_collision_enter(const Collision& c) {
    if (simulate_damage && c.relative_speed() > 3) damage = std::min(1.0f, damage + c.relative_speed() / 200);
}

namespace {

// Nothing but the vehicle itself in a bike-sized box (a little longer) at `pos`.
bool space_free(Vec3 pos, Quat rot, const Rigidbody* self) {
    QueryOptions q;
    q.ignore_body = self;
    q.include_static = false;
    return PhysicsWorld::get().overlap_box(pos + Vec3{0, 1.0f, 0}, {1.0f, 0.8f, 2.5f}, rot, q).empty();
}

// The height of the static ground below `pos` (bodies such as a car it hit do not count).
bool ground_below(Vec3 pos, const Rigidbody* self, float& y) {
    QueryOptions q;
    q.ignore_body = self;
    q.include_bodies = false;
    RaycastHit hit;
    // Starts 3 m up, so a vehicle sunk into the ground still finds the surface, and reaches 17 m
    // below `pos`. On a miss `y` is untouched, so the caller's own height stands.
    if (!PhysicsWorld::get().raycast(pos + Vec3{0, 3, 0}, {0, -1, 0}, 20, hit, q)) return false;
    y = hit.point.y;
    return true;
}

}  // namespace

// Chooses a position and heading first, from the road if one is near, else from a waypoint path or
// the vehicle itself, and writes the pose only at the end. It also works without a Rigidbody.
void VehicleController::reset_vehicle() {
    Transform& tf = transform();
    Rigidbody* rb = body();
    Vec3 pos = tf.position();

    Vec3 heading = tf.forward();
    heading.y = 0;
    RoadTracker tracker;
    RoadSpot spot = tracker.locate(pos);
    // Far from every road (a test rig, a garage) the vehicle is righted where it is.
    const bool on_road = spot.found && spot.plan_distance < 150;
    if (on_road) {
        heading = spot.forward;
        // Keep to its side of the road, in the middle third: the outer lanes carry the traffic.
        const float room = std::clamp(spot.half_width / 3, 0.0f, std::max(spot.half_width - 1.5f, 0.0f));
        // With an asphalt half width of 6 m the vehicle may keep up to 2 m either side of the
        // centre line; a bike 5 m right comes back at 2 m right.
        const float lateral = std::clamp(spot.lateral, -room, room);
        // Where a car (or the one it hit) stands, go on along the road, trying the other side too.
        bool placed = false;
        // Tries twelve places 6 m apart, up to 66 m on, each at its own side, the mirrored side
        // and the centre, and takes the first free one.
        for (int step = 0; step < 12 && !placed; ++step) {
            RoadSpot ahead = tracker.at(spot.along + 6.0f * float(step));
            for (float side : {lateral, -lateral, 0.0f}) {
                Vec3 p = ahead.centre + ahead.right * side;
                float y = p.y;
                ground_below(p, rb, y);
                p.y = y + 0.05f;
                if (!space_free(p, Quat::look_rotation(ahead.forward), rb)) continue;
                pos = p;
                heading = ahead.forward;
                placed = true;
                break;
            }
        }
        // With every place taken, the nearest spot is used even though something stands there, so
        // a reset always ends on the road.
        if (!placed) {
            pos = spot.centre + spot.right * lateral;
            float y = pos.y;
            ground_below(pos, rb, y);
            pos.y = y + 0.05f;
        }
    } else {
        GameObject* path_object = road_path.get();
        if (!path_object)
            if (auto* ai = get_component<VehicleAI>()) path_object = ai->path.get();
        if (path_object) {
            WaypointPath path;
            path.build(*path_object);
            // Only the heading comes from the path; the vehicle stays where it is instead of being
            // moved onto the line.
            if (path.valid()) heading = path.direction_at(path.project(pos).s);
        }
        // Stand on whatever is below (or round about) the vehicle.
        float y = 0;
        if (ground_below(pos, rb, y))
            pos.y = y + 0.05f;
        else
            pos.y += 0.5f;
    }
    // A vehicle standing on its nose or tail has no level heading, but its up axis then lies flat
    // and gives a direction.
    if (length(heading) < 1e-3f) heading = Vec3{tf.up().x, 0, tf.up().z};
    if (length(heading) < 1e-3f) heading = Vec3::forward();

    tf.set_position(pos);
    tf.set_rotation(Quat::look_rotation(heading));
    // Without this the vehicle would leave its new place with the speed and spin of the crash.
    if (rb) rb->velocity = rb->angular_velocity = Vec3{};
    lean_ = target_lean_ = 0;
    speed = 0;
    off_road = false;
}

}  // namespace eng
