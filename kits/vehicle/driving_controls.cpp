/*
 * Turns buttons, keys and axes, or a script's values, into one throttle, brake and steer set per
 * update() and hands it to the target vehicle. The press and release methods only set flags, which
 * update() reads under scheme 0; drive() stores values that replace all player input until
 * release_drive(). Steering from buttons and keys passes through button_steer_, which carries over
 * from frame to frame, while the axes are added directly.
 */
#include "kits/vehicle/driving_controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(DrivingControls) {
    REG_OPTIONAL(vehicle);
    REG_OPTIONAL(camera);
    REG_FIELD(control_scheme);
    REG_FIELD(steer_speed);
    REG_OPTIONAL(steer_return_speed);
    REG_OPTIONAL(high_speed_steer);
    REG_FIELD(tilt_sensitivity);
    REG_FIELD(throttle_output);
    REG_FIELD(brake_output);
    REG_FIELD(steer_output);
    REG_METHOD(set_control_scheme);
    REG_METHOD(switch_camera);
    REG_METHOD(press_left);
    REG_METHOD(release_left);
    REG_METHOD(press_right);
    REG_METHOD(release_right);
    REG_METHOD(press_throttle);
    REG_METHOD(release_throttle);
    REG_METHOD(press_brake);
    REG_METHOD(release_brake);
    REG_METHOD(release_all);
    REG_METHOD(release_drive);
}

namespace {
// std::clamp lets NaN through, so axis and script values pass here before they are summed or
// clamped.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
bool any_key(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::get_key(k)) return true;
    return false;
}
}  // namespace

void DrivingControls::set_control_scheme(int scheme) {
    if (scheme < 0 || scheme > 2) {
        Log::warning("DrivingControls: no control scheme " + std::to_string(scheme) + "; keeping " +
                     std::to_string(control_scheme));
        return;
    }
    control_scheme = scheme;
    // Buttons held under the old scheme would otherwise count as still pressed on a return to
    // scheme 0.
    release_all();
}

void DrivingControls::switch_camera() {
    if (VehicleCamera* cam = target_camera())
        cam->next_mode();
    else
        Log::warning("DrivingControls: no chase camera to switch");
}

void DrivingControls::release_all() { left_ = right_ = gas_ = brake_ = false; }

void DrivingControls::drive(float throttle, float steer) {
    scripted_ = true;
    script_throttle_ = std::clamp(finite_or_zero(throttle), -1.0f, 1.0f);
    script_steer_ = std::clamp(finite_or_zero(steer), -1.0f, 1.0f);
}

VehicleController* DrivingControls::target_vehicle() const {
    // An assigned vehicle is returned whether active or not; only a looked-up one has to be active
    // and enabled.
    if (vehicle) return vehicle.get();
    if (found_ && found_->is_active_and_enabled()) return found_.get();
    found_.reset();
    for (GameObject* o : GameObject::find_objects_with_tag("Player"))
        if (auto* vc = o->get_component_in_parent<VehicleController>(); vc && vc->is_active_and_enabled()) {
            found_ = vc;
            return vc;
        }
    return nullptr;
}

VehicleCamera* DrivingControls::target_camera() const {
    if (camera) return camera.get();
    for (VehicleCamera* cam : Runtime::current().components_of<VehicleCamera>())
        if (cam->is_active_and_enabled()) return cam;
    return nullptr;
}

void DrivingControls::update() {
    VehicleController* vc = target_vehicle();
    if (!vc) return;
    // Returning here leaves the reported outputs and button_steer_ at their last values.
    if (auto* ai = vc->get_component<VehicleAI>(); ai && ai->is_active_and_enabled()) return;

    float throttle = 0, brake = 0, steer = 0;
    if (scripted_) {
        throttle = script_throttle_;
        steer = script_steer_;
    } else {
        // Digital steering (buttons, keys) swings out towards its lock rather than
        // jumping, springs back faster, and locks less the faster the bike goes.
        bool l = any_key({"left", "a"}) || (control_scheme == 0 && left_);
        bool r = any_key({"right", "d"}) || (control_scheme == 0 && right_);
        const float pace = clamp01(std::fabs(vc->forward_speed()) / std::max(vc->max_speed_ms(), 1.0f));
        // With high_speed_steer at 0.45 the lock is 1 when standing, 0.725 at half of top speed
        // and 0.45 at top speed.
        const float lock = 1 + (std::clamp(high_speed_steer, 0.0f, 1.0f) - 1) * pace;
        float want = (float(r) - float(l)) * lock;
        // Steering across the centre counts as returning too: from -0.5 with want at 1 the product
        // is negative, so the return rate applies until the value is no longer negative, then
        // steer_speed takes over.
        const bool returning = std::fabs(want) < std::fabs(button_steer_) || want * button_steer_ < 0;
        const float rate = returning ? std::max(steer_return_speed, 0.1f) : std::max(steer_speed, 0.1f);
        // Unscaled time keeps the steering's pace in slow motion. At 2.5 per second a 0.02 s frame
        // moves it by 0.05, so full lock from centre takes 0.4 s.
        button_steer_ = move_towards(button_steer_, want, rate * Time::unscaled_delta_time());
        steer = button_steer_;
        if (control_scheme == 1) steer += finite_or_zero(Input::axis("tilt")) * tilt_sensitivity;
        steer += finite_or_zero(Input::axis("steer"));  // the wheel in scheme 2, a stick in every scheme

        bool gas = any_key({"up", "w"}) || (control_scheme == 0 && gas_);
        bool back = any_key({"down", "s"});
        throttle = float(gas) - float(back) + finite_or_zero(Input::axis("throttle"));
        brake = float(any_key({"space"}) || (control_scheme == 0 && brake_)) + finite_or_zero(Input::axis("brake"));
    }
    // Key and axis values add up: gas held with the throttle axis at 1 gives 2 before this clamp.
    throttle_output = std::clamp(throttle, -1.0f, 1.0f);
    brake_output = std::clamp(brake, 0.0f, 1.0f);
    steer_output = std::clamp(steer, -1.0f, 1.0f);
    vc->set_inputs(throttle_output, brake_output, steer_output);
}

void DrivingControls::on_disable() {
    release_all();
    button_steer_ = 0;
    throttle_output = brake_output = steer_output = 0;
    // The vehicle gets zeros so that the last inputs do not stay in force, unless an active AI is
    // driving it and its inputs must stand.
    if (VehicleController* vc = target_vehicle())
        if (auto* ai = vc->get_component<VehicleAI>(); !ai || !ai->is_active_and_enabled()) vc->set_inputs(0, 0, 0);
}

}  // namespace eng
