#pragma once
// Turns SDL's events into the game's input: the mouse and real touches as the
// touch pointer, Escape, the Android back key and a controller's B as the device
// back key, every finger as a touch (the first one also the pointer), arrows/WASD/space as driving keys, the mouse
// wheel, the controller's d-pad, A and B as keys for the menus ("pad_up", ..., "pad_a"), and the "steer", "throttle",
// "brake" and "tilt" axes from the keyboard, a game controller and an
// accelerometer (the mouse's horizontal position stands in for one).
#include <string>

#include "engine/core/input.hpp"
#include "engine/core/math.hpp"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace eng {

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens controllers and sensors (needs SDL's game controller and sensor parts).
    void start();
    // One event; true when it was input the game takes.
    bool handle(const SDL_Event& event, InputState& in);
    // Once per frame, after the events: the axes.
    void update(InputState& in);

    // Window units to drawable pixels, and the drawable width (for tilt).
    void set_pixel_ratio(Vec2 ratio) { ratio_ = ratio; }
    void set_drawable_size(Vec2 size) { drawable_ = size; }
    // Rumbles the controller; false when there is none or it cannot.
    bool rumble();
    bool has_controller() const { return controller_ != nullptr; }
    bool has_accelerometer() const { return sensor_ != nullptr || controller_accel_; }

    // The game's name for an SDL key ("left", "space", "a", "escape", "f1").
    static std::string key_name(int sdl_keycode);

private:
    void open_controller(int device_index);
    void close_controller();
    float read_tilt() const;

    _SDL_GameController* controller_ = nullptr;
    _SDL_Sensor* sensor_ = nullptr;
    bool controller_accel_ = false;
    Vec2 ratio_{1, 1};
    Vec2 drawable_{1280, 720};
    Vec2 mouse_{};
    bool mouse_held_ = false;
    bool touch_screen_ = false;
    float stick_x_ = 0, trigger_l_ = 0, trigger_r_ = 0;
    bool dpad_l_ = false, dpad_r_ = false, button_a_ = false, button_x_ = false;
};

}  // namespace eng
