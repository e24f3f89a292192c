/*
 * Events change stored state in handle, and update turns that state into axes once per frame. Keys
 * and touches go straight into the InputState, while the stick, the triggers and the driving
 * buttons wait in members until update mixes them with the keys. Mouse positions are scaled by
 * ratio_ and finger positions by drawable_, so both need to follow the window's size. One
 * controller is held at a time: start and the device-added event fill the slot only while it is
 * empty.
 */
#include "engine/os/sdl_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// Scales a raw axis to -1..1 with a dead zone of 0.15, then stretches what is left so motion
// begins at 0 instead of jumping: 16384 is about 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41.
// The clamp catches -32768, which would land just past -1.
float stick(Sint16 v) {
    float f = float(v) / 32767.0f;
    const float dead = 0.15f;
    if (std::fabs(f) < dead) return 0;
    return std::clamp((f - std::copysign(dead, f)) / (1 - dead), -1.0f, 1.0f);
}

// Controller buttons the menus read as keys (the d-pad moves the focus, A presses).
const char* pad_key(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad_up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad_down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad_left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad_right";
        case SDL_CONTROLLER_BUTTON_A: return "pad_a";
        case SDL_CONTROLLER_BUTTON_B: return "pad_b";
        default: return nullptr;
    }
}

float key_axis(const InputState& in, const char* a, const char* b) { return (in.key(a) || in.key(b)) ? 1.0f : 0.0f; }

}  // namespace

SdlInput::~SdlInput() {
    close_controller();
    if (sensor_) SDL_SensorClose(sensor_);
}

void SdlInput::start() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_HAPTIC);
    // A controller that fails to open leaves controller_ null, so the next index is tried.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) open_controller(i);
    touch_screen_ = SDL_GetNumTouchDevices() > 0;
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
}

void SdlInput::open_controller(int index) {
    controller_ = SDL_GameControllerOpen(index);
    if (!controller_) return;
    Log::info(std::string("game controller: ") + SDL_GameControllerName(controller_));
    // SDL leaves a controller's sensors off until asked, so the accelerometer counts only once it
    // was switched on.
    controller_accel_ = SDL_GameControllerHasSensor(controller_, SDL_SENSOR_ACCEL) &&
                        SDL_GameControllerSetSensorEnabled(controller_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
}

void SdlInput::close_controller() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    controller_accel_ = false;
    // update reads these every frame, controller or not, so a value left here would go on steering
    // or braking after the controller is gone.
    stick_x_ = trigger_l_ = trigger_r_ = 0;
    dpad_l_ = dpad_r_ = button_a_ = button_x_ = false;
}

std::string SdlInput::key_name(int code) {
    switch (code) {
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_RETURN: return "return";
        case SDLK_KP_ENTER: return "enter";
        case SDLK_AC_BACK: return "back";
        default: break;
    }
    // SDL's codes for letters and digits are their ASCII values, so the code is the name.
    if (code >= SDLK_a && code <= SDLK_z) return std::string(1, char(code));
    if (code >= SDLK_0 && code <= SDLK_9) return std::string(1, char(code));
    // The function keys' codes run in a row: SDLK_F1 + 4 gives "f5".
    if (code >= SDLK_F1 && code <= SDLK_F12) return "f" + std::to_string(code - SDLK_F1 + 1);
    std::string name = SDL_GetKeyName(SDL_Keycode(code));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool SdlInput::handle(const SDL_Event& e, InputState& in) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            int code = e.key.keysym.sym;
            // Back is pressed once however long the key is held; the key itself is still set
            // below.
            if (down && !e.key.repeat && (code == SDLK_ESCAPE || code == SDLK_AC_BACK)) in.press_back();
            // Auto-repeated presses are dropped, releases always pass.
            if (!e.key.repeat || !down) in.set_key(key_name(code), down);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can report a touch a second time as a mouse event under this id; the finger
            // events below already cover it.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            mouse_held_ = e.type == SDL_MOUSEBUTTONDOWN;
            mouse_ = {float(e.button.x) * ratio_.x, float(e.button.y) * ratio_.y};
            in.set_pointer(mouse_, mouse_held_);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            mouse_ = {float(e.motion.x) * ratio_.x, float(e.motion.y) * ratio_.y};
            in.set_pointer(mouse_, mouse_held_);
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            Vec2 steps{e.wheel.preciseX, e.wheel.preciseY};
            // A flipped wheel reports the opposite signs, so this restores the usual direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = steps * -1.0f;
            in.add_wheel(steps);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Every finger; the input state makes the first one down the pointer.
            Vec2 p{e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y};
            // SDL gives finger places as 0..1 of the window, so 0.5 across a drawable 1280 wide is
            // pixel 640. A motion counts as down; only the finger-up event lets go.
            in.set_touch(std::int64_t(e.tfinger.fingerId), p, e.type != SDL_FINGERUP);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, as open_controller needs. In the removal event below
            // it is an instance id, so that one is compared with the open controller's own id.
            if (!controller_) open_controller(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
                close_controller();
                // Unplugged with a button down: nothing stays held.
                for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                    if (const char* name = pad_key(b)) in.set_key(name, false);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // Only a move past the dead zone makes the controller the current device, so a stick
            // that drifts at rest does not take over.
            if (stick(e.caxis.value) != 0) in.set_device(InputDevice::controller);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_x_ = stick(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                trigger_l_ = std::max(0.0f, stick(e.caxis.value));
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                trigger_r_ = std::max(0.0f, stick(e.caxis.value));
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down) in.set_device(InputDevice::controller);
            // One press can serve both menus and driving: A sets the key "pad_a" here and
            // button_a_ below, which update reads as throttle.
            if (const char* name = pad_key(e.cbutton.button)) in.set_key(name, down);
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_B:
                    if (down) in.press_back();
                    break;
                case SDL_CONTROLLER_BUTTON_A: button_a_ = down; break;
                case SDL_CONTROLLER_BUTTON_X: button_x_ = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: dpad_l_ = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: dpad_r_ = down; break;
                default: break;
            }
            return true;
        }
        default: return false;
    }
}

// Tries the device's sensor, then the controller's, then the mouse; a read that fails falls
// through to the next.
float SdlInput::read_tilt() const {
    float data[3] = {0, 0, 0};
    // SDL reports metres per second squared, so 3 gives 0.5 and 6 or more gives full tilt.
    if (sensor_ && SDL_SensorGetData(sensor_, data, 3) == 0) return std::clamp(data[0] / 6.0f, -1.0f, 1.0f);
    if (controller_accel_ && SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, data, 3) == 0)
        return std::clamp(-data[0] / 6.0f, -1.0f, 1.0f);
    // No accelerometer: the mouse's place across the window tilts the device.
    float w = std::max(drawable_.x, 1.0f);
    // Maps 0..width to -1..1: in a drawable 1280 wide, x = 960 gives 0.5. The width is kept at 1
    // or more so an empty drawable does not divide by zero.
    return std::clamp(mouse_.x / w * 2 - 1, -1.0f, 1.0f);
}

void SdlInput::update(InputState& in) {
    // A touch screen's player starts with the on-screen controls.
    if (touch_screen_ && in.device() == InputDevice::none) in.set_device(InputDevice::touch);
    // Opposite keys held together cancel to 0.
    float keys = key_axis(in, "right", "d") - key_axis(in, "left", "a");
    // Stick and d-pad add up, to 2 at most, which the clamp below brings back into range.
    float pad = stick_x_ + (dpad_r_ ? 1.0f : 0.0f) - (dpad_l_ ? 1.0f : 0.0f);
    // The stronger source steers and a tie goes to the keys: a stick at 0.4 loses to a held arrow,
    // but wins once the arrow is let go.
    float steer = std::fabs(pad) > std::fabs(keys) ? pad : keys;
    in.set_axis("steer", std::clamp(steer, -1.0f, 1.0f));
    // The strongest source counts and they do not add up, so the axis stays within 0..1.
    in.set_axis("throttle", std::max({key_axis(in, "up", "w"), trigger_r_, button_a_ ? 1.0f : 0.0f}));
    float brake =
        std::max({key_axis(in, "down", "s"), in.key("space") ? 1.0f : 0.0f, trigger_l_, button_x_ ? 1.0f : 0.0f});
    in.set_axis("brake", brake);
    in.set_axis("tilt", read_tilt());
}

// Both motors run at 0xB000 of 0xFFFF, about 69 percent, for 400 milliseconds.
bool SdlInput::rumble() { return controller_ && SDL_GameControllerRumble(controller_, 0xB000, 0xB000, 400) == 0; }

}  // namespace eng
