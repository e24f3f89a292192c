#include "kits/vehicle/vehicle_camera.hpp"

#include <cmath>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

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
    REG_FIELD(cinematic_points);
    REG_FIELD(cinematic_range);
    REG_METHOD(next_mode);
    REG_METHOD(set_mode);
    REG_METHOD(snap);
}

namespace {
constexpr int mode_count = 4;
}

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
    return length(d) > 1e-4f ? Quat::look_rotation(d) : transform().rotation();
}

Vec3 VehicleCamera::heading() const {
    Vec3 f = target->transform().forward();
    f.y = 0;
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
        if (best_any < std::numeric_limits<float>::max()) {
            vantage_ = best < std::numeric_limits<float>::max() ? ahead : any;
            return;
        }
    }
    vantage_side_ = -vantage_side_;
    Vec3 side = cross(Vec3::up(), dir);
    vantage_ = at + dir * (cinematic_range * 0.6f) + side * (7.0f * float(vantage_side_)) + Vec3{0, 3, 0};
}

void VehicleCamera::late_update() {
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
            rot = Quat::look_rotation({0, -1, 0}, dir);
            break;
        case CameraMode::cinematic:
            if (!has_vantage_ || distance(vantage_, at) > cinematic_range) pick_vantage(at, dir);
            eye = vantage_;
            rot = look_from(eye, at + Vec3{0, 1, 0});
            break;
        case CameraMode::third_person:
        default:
            eye = at - dir * third_person_distance + Vec3{0, third_person_height, 0};
            smooth = true;
            break;
    }
    if (smooth && !snap_) {
        // Ease the offset from the vehicle, not the position, so speed adds no lag.
        float k = 1 - std::exp(-std::max(follow_rate, 0.0f) * Time::delta_time());
        eye = at + lerp(tf.position() - last_target_, eye - at, k);
    }
    last_target_ = at;
    if (smooth) rot = look_from(eye, at + Vec3{0, 1, 0});
    tf.set_position(eye);
    tf.set_rotation(rot);
    snap_ = false;
}

}  // namespace eng
