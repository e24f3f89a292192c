/*
 * Feeds on-screen buttons, keys and axes to the driving controls and reads the throttle, steering
 * and brake that reach the bike. Inputs are only noted when set and are carried to the vehicle as
 * frames run, so the tests step some frames between an input and its check. Buttons work in scheme
 * 0 and tilt steers in scheme 1, while keys and the throttle axis work in all three; a scripted
 * drive overrides held keys until it is released.
 */
#include "kits/vehicle/driving_controls.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

namespace {

struct DrivingInput : ride::VehicleTest {
    ride::Road road = ride::straight_road(1000);
    eng::GameObject* bike = ride::make_bike("Player", {0, 0.05f, 0});
    eng::DrivingControls* pad = eng::GameObject::create("ControlsCanvas")->add_component<eng::DrivingControls>();
    // Members are set up in the order they are declared, so this reference has to stay below the
    // bike it is taken from.
    eng::VehicleController& vc = controller(bike);
    eng::InputState& in() { return rt.input(); }
    // The default of 40 frames is two thirds of a second, enough for the steering to swing out or
    // return to the centre.
    void frames(int n = 40) { rt.frames(n, dt); }
};

TEST_F(DrivingInput, ButtonsSteerAndRideOnlyInTheButtonScheme) {
    pad->press_throttle();
    pad->press_right();
    frames();
    EXPECT_EQ(vc.throttle, 1);
    EXPECT_GT(vc.steer, 0.85f) << "button steering swings to (nearly) full lock while slow";
    pad->release_right();
    pad->press_left();
    frames();
    EXPECT_LT(vc.steer, -0.85f);
    pad->set_control_scheme(1);
    // Pressed again after the change, so the zero below means the button is ignored here and not
    // merely let go by the switch.
    pad->press_throttle();
    frames();
    EXPECT_EQ(vc.throttle, 0) << "buttons belong to scheme 0";
    EXPECT_EQ(vc.steer, 0);
}

TEST_F(DrivingInput, KeySteeringRampsInSpringsBackAndLocksLessAtSpeed) {
    // Standing: a tap swings out gradually, and letting go brings it back faster.
    in().set_key("d", true);
    frames(6);  // 0.1 s
    const float tapped = vc.steer;
    EXPECT_GT(tapped, 0.1f);
    EXPECT_LT(tapped, 0.5f) << "ramps in, no jump to full lock";
    frames(60);
    EXPECT_NEAR(vc.steer, 1, 1e-4f) << "full lock when standing";
    in().set_key("d", false);
    frames(6);
    // The tap shows how far the steering swings in 6 frames; the same 6 frames must bring it back
    // more than twice as far. If the tap reached 0.3, it has to be below 0.4 here.
    EXPECT_LT(vc.steer, 1 - 2 * tapped) << "springs back faster than it swung out";
    frames(20);
    EXPECT_EQ(vc.steer, 0) << "and settles at the centre";

    // At top speed the keys reach only part of the lock.
    vc.max_speed = 60;
    in().set_key("w", true);
    // Gives the bike 12 s to come close to its limit of 60 km/h, since the lock shrinks with
    // speed.
    frames(60 * 12);
    ASSERT_GT(vc.speed, 58);
    in().set_key("a", true);
    frames(60);
    EXPECT_NEAR(vc.steer, -pad->high_speed_steer, 0.05f);
}

struct AxisCase {
    int scheme;
    const char* axis;
    float value;
    float steer;
};

TEST_F(DrivingInput, TiltAndWheelSteerInTheirSchemes) {
    // Tilt is scaled by 1.5, so 0.4 steers 0.6, while the steer axis passes straight through. Tilt
    // does nothing in scheme 0.
    for (AxisCase c : {AxisCase{1, "tilt", 0.4f, 0.6f},
                       {0, "tilt", 0.4f, 0},
                       {2, "steer", -0.5f, -0.5f},
                       {0, "steer", 0.25f, 0.25f}}) {
        pad->set_control_scheme(c.scheme);
        // Axes keep their value until set again, so both are cleared or the last case would steer
        // this one.
        in().set_axis("tilt", 0);
        in().set_axis("steer", 0);
        in().set_axis(c.axis, c.value);
        frames(2);
        EXPECT_NEAR(vc.steer, c.steer, 1e-5f) << "scheme " << c.scheme << " " << c.axis;
    }
}

TEST_F(DrivingInput, KeyboardAndControllerWorkInEveryScheme) {
    for (int scheme : {0, 1, 2}) {
        pad->set_control_scheme(scheme);
        in().set_key("w", true);
        in().set_key("d", true);
        frames();
        EXPECT_EQ(vc.throttle, 1) << scheme;
        EXPECT_GT(vc.steer, 0.8f) << scheme;
        in().set_key("w", false);
        in().set_key("d", false);
        in().set_key("space", true);
        in().set_axis("throttle", 0.5f);
        frames(2);
        EXPECT_EQ(vc.brake, 1) << scheme;
        EXPECT_EQ(vc.throttle, 0.5f) << scheme;
        in().set_key("space", false);
        in().set_axis("throttle", 0);
        frames();
    }
}

TEST_F(DrivingInput, AButtonAndAKeyHeldTogetherKeepDrivingUntilBothLetGo) {
    struct Case {
        const char* key;
        const char* button;  // press_<button> / release_<button>, as the pads call them
        // Says which controller field the pair drives, so one loop can check throttle, steering
        // and brake.
        float eng::VehicleController::*input;
        float held;
    };
    auto button = [this](const char* verb, const char* which) {
        // The methods are called by name, "press_" + "throttle" for example, so this also checks
        // that those names are registered.
        ASSERT_TRUE(eng::call_method(*pad, std::string(verb) + which, {}));
    };
    pad->high_speed_steer = 1;  // full lock at any speed: the bike rolls on from the throttle case
    for (Case c : {Case{"up", "throttle", &eng::VehicleController::throttle, 1},
                   {"a", "left", &eng::VehicleController::steer, -1},
                   {"d", "right", &eng::VehicleController::steer, 1},
                   {"space", "brake", &eng::VehicleController::brake, 1}}) {
        // Both orders of letting go are tried, because either input could wrongly clear what the
        // other still holds.
        for (bool button_first : {true, false}) {
            in().set_key(c.key, true);
            button("press_", c.button);
            frames();
            EXPECT_EQ(vc.*c.input, c.held) << c.key;
            if (button_first)
                button("release_", c.button);
            else
                in().set_key(c.key, false);
            frames();
            EXPECT_EQ(vc.*c.input, c.held) << c.key << (button_first ? ": the key" : ": the button") << " still holds";
            if (button_first)
                in().set_key(c.key, false);
            else
                button("release_", c.button);
            frames();
            EXPECT_EQ(vc.*c.input, 0) << c.key << ": both let go";
        }
    }
}

TEST_F(DrivingInput, FindsTheNextPlayerVehicleWhenTheOneItDroveGoes) {
    pad->press_throttle();
    frames(2);
    ASSERT_EQ(pad->target_vehicle(), &vc);
    eng::GameObject* spare = ride::make_bike("Spare", {20, 0.05f, 0});
    eng::VehicleController& spare_vc = controller(spare);
    frames(2);
    EXPECT_EQ(spare_vc.throttle, 0) << "the one it drives stays in charge";

    // The throttle was pressed once and never released, so the hold must pass to the next vehicle
    // without another press.
    bike->set_active(false);
    frames(2);
    EXPECT_EQ(pad->target_vehicle(), &spare_vc);
    EXPECT_EQ(spare_vc.throttle, 1);

    bike->set_active(true);
    eng::destroy(spare);
    frames(2);
    EXPECT_EQ(pad->target_vehicle(), &vc) << "the destroyed one is forgotten";
    EXPECT_EQ(vc.throttle, 1);
}

TEST_F(DrivingInput, ScriptedDriveOverridesUntilReleased) {
    // The key stays down throughout: the scripted values must win over it, and it must count again
    // once they are released.
    in().set_key("up", true);
    pad->drive(-0.5f, 0.3f);
    frames(2);
    EXPECT_EQ(vc.throttle, -0.5f);
    EXPECT_EQ(vc.steer, 0.3f);
    pad->release_drive();
    frames(2);
    EXPECT_EQ(vc.throttle, 1);
}

TEST_F(DrivingInput, SwitchCameraMovesTheChaseCameraOn) {
    auto* cam = eng::GameObject::create("Cam")->add_component<eng::VehicleCamera>();
    pad->switch_camera();
    EXPECT_EQ(cam->camera_mode(), eng::CameraMode::first_person);
    // An unknown scheme is reported and the current one stays in force.
    pad->set_control_scheme(5);
    EXPECT_TRUE(eng::Log::contains("no control scheme 5"));
    EXPECT_EQ(pad->control_scheme, 0);
}

TEST_F(DrivingInput, HidingTheControlsLetsGo) {
    pad->press_throttle();
    frames(2);
    pad->game_object().set_active(false);
    // No frame runs after hiding, so the throttle has to be cleared by the hiding itself.
    EXPECT_EQ(vc.throttle, 0);
}

}  // namespace
