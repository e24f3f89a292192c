#pragma once
// The on-screen driving controls: turns the active control scheme's input into the
// player's VehicleController inputs every frame. Scheme 0: on-screen buttons
// (press_*/release_* bound to the UI), 1: tilt (Input axis "tilt"), 2: steering
// wheel (Input axis "steer"). The keyboard (arrows or WASD, space to brake) and a
// game controller ("throttle", "brake", "steer" axes) work in every scheme.
// While a VehicleAI drives the vehicle, the controls keep their hands off.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace eng {

class VehicleCamera;
class VehicleController;

class DrivingControls : public Component {
public:
    Ref<VehicleController> vehicle;  // empty: the active vehicle tagged "Player" (looked up once, again when it goes)
    Ref<VehicleCamera> camera;       // empty: the first active VehicleCamera
    int control_scheme = 0;
    // Button and key steering ramps in and springs back to centre when let go, and
    // at speed it reaches only part of full lock, as arcade racers steer.
    float steer_speed = 2.5f;        // how fast it swings out, per second
    float steer_return_speed = 6;    // how fast it comes back to centre, per second
    float high_speed_steer = 0.45f;  // the share of full lock left at top speed
    float tilt_sensitivity = 1.5f;   // tilt axis to steer
    // Reported: what was last handed to the vehicle.
    float throttle_output = 0, brake_output = 0, steer_output = 0;

    void set_control_scheme(int scheme);
    void switch_camera();

    // On-screen buttons, held from press to release. Keys and controller are read
    // alongside them, so letting go of a button leaves a held key in charge.
    void press_left() { left_ = true; }
    void release_left() { left_ = false; }
    void press_right() { right_ = true; }
    void release_right() { right_ = false; }
    void press_throttle() { gas_ = true; }
    void release_throttle() { gas_ = false; }
    void press_brake() { brake_ = true; }
    void release_brake() { brake_ = false; }
    void release_all();

    // Scripted riding (the headless runner's `drive`): these inputs replace the
    // player's until release_drive().
    void drive(float throttle, float steer);
    void release_drive() { scripted_ = false; }
    bool driving_by_script() const { return scripted_; }

    VehicleController* target_vehicle() const;
    VehicleCamera* target_camera() const;

    void update() override;
    void on_disable() override;

private:
    bool left_ = false, right_ = false, gas_ = false, brake_ = false;
    bool scripted_ = false;
    float script_throttle_ = 0, script_steer_ = 0;
    float button_steer_ = 0;
    // The tagged vehicle found last; the tag search runs only when it is gone or inactive.
    mutable Ref<VehicleController> found_;
};

}  // namespace eng
