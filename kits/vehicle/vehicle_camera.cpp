/*
 * Once per frame this works out an eye position and rotation for the current mode, eases the
 * third-person eye towards its ideal place, widens the lenses with speed and adds the shake last.
 * The setters do not move the camera: they change settings or raise snap_, which the next
 * late_update uses and clears. The cinematic vantage point is kept from frame to frame until the
 * vehicle is out of range or has_vantage_ is dropped.
 */
#include "kits/vehicle/vehicle_camera.hpp"

#include <cmath>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/scene/camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(VehicleCamera) {
    REG_OPTIONAL(target);  // the game hands it the chosen bike
    REG_FIELD(mode);
    REG_FIELD(third_person_distance);
    REG_FIELD(third_person_height);
    REG_FIELD(top_height);
    REG_FIELD(follow_rate);
    REG_FIELD(first_person_offset);
    REG_FIELD(field_of_view);
    REG_FIELD(far_clip);
    REG_OPTIONAL(pull_back);
    REG_OPTIONAL(raise);
    REG_OPTIONAL(look_ahead);
    REG_OPTIONAL(speed_fov);
    REG_OPTIONAL(shake);
    REG_FIELD(cinematic_points);
    REG_FIELD(cinematic_range);
    REG_METHOD(next_mode);
    REG_METHOD(set_mode);
    REG_METHOD(snap);
}

namespace {
// Must match the number of CameraMode values, as next_mode wraps round on it and set_mode rejects
// whatever lies outside it.
constexpr int mode_count = 4;
}

// Snapping avoids a long glide from the old vehicle to the new one, and the old vantage point is
// dropped because it was chosen for another place.
void VehicleCamera::set_target(GameObject* vehicle) {
    target = vehicle;
    snap_ = true;
    has_vantage_ = false;
}

void VehicleCamera::next_mode() { set_mode((mode + 1) % mode_count); }

void VehicleCamera::set_mode(int new_mode) {
    if (new_mode < 0 || new_mode >= mode_count) {
        Log::warning("VehicleCamera: no camera mode " + std::to_string(new_mode) + "; using third person");
        new_mode = 0;
    }
    mode = new_mode;
    has_vantage_ = false;
    snap_ = true;
}

void VehicleCamera::set_third_person(float distance, float height) {
    third_person_distance = distance;
    third_person_height = height;
}

void VehicleCamera::snap() { snap_ = true; }

Quat VehicleCamera::look_from(Vec3 eye, Vec3 at) const {
    Vec3 d = at - eye;
    // With the eye practically on the point there is no direction to look in, so the present
    // rotation is kept.
    return length(d) > 1e-4f ? Quat::look_rotation(d) : transform().rotation();
}

float VehicleCamera::pace() const {
    auto* vc = target ? target->get_component<VehicleController>() : nullptr;
    if (!vc) return 0;
    return clamp01(std::fabs(vc->forward_speed()) / std::max(vc->max_speed_ms(), 1.0f));
}

void VehicleCamera::widen_lens(float p) {
    if (speed_fov == 0) return;
    // Eases in, so cruising barely changes the view and the last stretch to top speed opens it.
    const float widen = speed_fov * p * p;
    std::vector<Camera*> cams;
    game_object().get_components_in_children(cams);
    for (Camera* cam : cams) {
        // The base is read once, before the first widening; adding to the current fov each frame
        // would widen it without end. With a base of 60 and speed_fov 10, half of top speed gives
        // 62.5.
        if (lens_base_ < 0) lens_base_ = cam->fov;
        cam->fov = std::clamp(lens_base_ + widen, 1.0f, 170.0f);
    }
}

Vec3 VehicleCamera::heading() const {
    Vec3 f = target->transform().forward();
    f.y = 0;
    // Flattened so that a wheelie or a slope does not swing the camera up or down; a vehicle
    // pointing straight up or down falls back to world forward.
    return length(f) > 1e-3f ? normalized(f) : Vec3::forward();
}

void VehicleCamera::pick_vantage(Vec3 at, Vec3 dir) {
    has_vantage_ = true;
    if (!cinematic_points.empty()) {
        // The nearest fixed point ahead of the vehicle, else the nearest at all.
        float best = std::numeric_limits<float>::max(), best_any = best;
        Vec3 ahead{}, any{};
        for (auto& p : cinematic_points) {
            if (!p) continue;
            Vec3 q = p->transform().position();
            float d = distance(q, at);
            if (d < best_any) best_any = d, any = q;
            if (dot(q - at, dir) > 0 && d < best) best = d, ahead = q;
        }
        // If every entry in the list is null, best_any is still at its maximum and a roadside spot
        // is made up below.
        if (best_any < std::numeric_limits<float>::max()) {
            vantage_ = best < std::numeric_limits<float>::max() ? ahead : any;
            return;
        }
    }
    // Sides alternate from one made-up spot to the next. With a range of 60 the spot is 36 m
    // ahead, 7 m aside and 3 m up, so the vehicle comes towards it, passes and drives off before
    // another is picked.
    vantage_side_ = -vantage_side_;
    Vec3 side = cross(Vec3::up(), dir);
    vantage_ = at + dir * (cinematic_range * 0.6f) + side * (7.0f * float(vantage_side_)) + Vec3{0, 3, 0};
}

void VehicleCamera::late_update() {
    // Leaving here keeps snap_ set, so a requested jump still happens once the target is active.
    if (!target || !target->active_in_hierarchy()) return;
    Transform& tf = transform();
    const Transform& vt = target->transform();
    const Vec3 at = vt.position();
    const Vec3 dir = heading();
    Vec3 eye;
    Quat rot;
    bool smooth = false;
    switch (camera_mode()) {
        case CameraMode::first_person:
            eye = vt.transform_point(first_person_offset);
            rot = vt.rotation();
            break;
        case CameraMode::top:
            eye = at + Vec3{0, top_height, 0};
            // Looking straight down, the heading serves as the up direction, so the vehicle's way
            // forward points up the screen.
            rot = Quat::look_rotation({0, -1, 0}, dir);
            break;
        case CameraMode::cinematic:
            if (!has_vantage_ || distance(vantage_, at) > cinematic_range) pick_vantage(at, dir);
            eye = vantage_;
            rot = look_from(eye, at + Vec3{0, 1, 0});
            break;
        case CameraMode::third_person:
        default:
            eye = at - dir * (third_person_distance + pull_back) + Vec3{0, third_person_height + raise, 0};
            smooth = true;
            break;
    }
    const float p = pace();
    widen_lens(p);
    if (smooth && !snap_) {
        // Ease the offset from the vehicle, not the position, so speed adds no lag.
        float k = 1 - std::exp(-std::max(follow_rate, 0.0f) * Time::delta_time());
        eye = at + lerp(tf.position() - last_target_, eye - at, k);
    }
    // Updated in all modes, since the easing needs the vehicle's position from the frame before.
    last_target_ = at;
    if (smooth) rot = look_from(eye, at + Vec3{0, 1, 0} + dir * look_ahead);
    tf.set_position(eye);
    // A fine tremble near top speed, off the smoothed pose so it never builds up.
    const float tremble = shake * clamp01((p - 0.85f) / 0.15f);
    if (tremble > 0 && (camera_mode() == CameraMode::third_person || camera_mode() == CameraMode::first_person)) {
        shake_clock_ += Time::delta_time();
        const float t = shake_clock_;
        Vec3 wobble{std::sin(t * 37.0f) + 0.5f * std::sin(t * 71.0f + 1.3f),
                    std::sin(t * 43.0f + 0.7f) + 0.5f * std::sin(t * 89.0f), 0};
        // Each axis of the wobble peaks at 1.5 at most, so dividing by 1.5 makes `shake` the
        // largest shift per axis in metres.
        tf.set_position(eye + rot * (wobble * (tremble / 1.5f)));
    }
    tf.set_rotation(rot);
    snap_ = false;
}

}  // namespace eng
