#pragma once
// Input as the game reads it. The windowed player and the headless runner feed it;
// edges (down/up this frame) clear at the start of every frame.
//
// Touches: every finger on the screen, each with its own edges. The first finger
// down drives the pointer until it lifts (so the single-pointer UI works as before);
// the UI presses buttons with the other fingers as well, so gas can be held while
// steering. The device in use is the last one that gave input: a finger, a
// keyboard key, or a game controller (the mouse does not count: it clicks the
// menus of keyboard players too).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

enum class InputDevice { none, keyboard, controller, touch };

struct TouchPoint {
    std::int64_t id = 0;
    Vec2 position{};
    bool held = false;
    bool down = false;  // went down this frame
    bool up = false;    // lifted this frame (kept until the next frame starts)
};

class InputState {
public:
    void begin_frame();  // frame step 1: forget last frame's edges
    void set_key(std::string_view name, bool down);
    void set_pointer(Vec2 position, bool held);
    void set_axis(std::string_view name, float value);
    // A finger at `position` (screen pixels), held or lifted.
    void set_touch(std::int64_t id, Vec2 position, bool held);
    // Every finger lifts (the window lost them).
    void release_touches();
    void set_device(InputDevice device) { device_ = device; }
    // Mouse wheel steps this frame (several events add up): y > 0 away from the
    // player, x > 0 to the right.
    void add_wheel(Vec2 steps) { wheel_ = wheel_ + steps; }
    void press_back() { back_down_ = true; }
    // Something above the game (an advert) handled the back key; the game does not see it.
    void consume_back() { back_down_ = false; }

    bool key(std::string_view name) const;
    bool key_down(std::string_view name) const;
    bool key_up(std::string_view name) const;
    bool back_down() const { return back_down_; }
    Vec2 pointer_position() const { return pointer_; }
    bool pointer_held() const { return pointer_held_; }
    bool pointer_down() const { return pointer_down_; }
    bool pointer_up() const { return pointer_up_; }
    float axis(std::string_view name) const;
    Vec2 wheel() const { return wheel_; }
    const std::vector<TouchPoint>& touches() const { return touches_; }
    const TouchPoint* touch(std::int64_t id) const;
    // The finger that drives the pointer, or -1 (none, or the mouse does).
    std::int64_t pointer_touch() const { return pointer_touch_; }
    InputDevice device() const { return device_; }

private:
    std::set<std::string, std::less<>> held_, down_, up_;
    std::map<std::string, float, std::less<>> axes_;
    Vec2 pointer_{};
    Vec2 wheel_{};
    bool pointer_held_ = false, pointer_down_ = false, pointer_up_ = false;
    bool back_down_ = false;
    std::vector<TouchPoint> touches_;
    std::int64_t pointer_touch_ = -1;
    InputDevice device_ = InputDevice::none;
};

// What game code calls. Key names are lower case: "escape", "left", "a", "space", "f1",
// "return"; a game controller's buttons are "pad_up", "pad_down", "pad_left",
// "pad_right", "pad_a", "pad_b".
class Input {
public:
    static bool get_key(std::string_view name);
    static bool get_key_down(std::string_view name);
    static bool get_key_up(std::string_view name);
    // The device back key (Escape on the desktop) went down this frame.
    static bool back_key_down();
    static Vec2 pointer_position();  // screen pixels, origin top left
    static bool pointer_held();
    static bool pointer_down();
    static bool pointer_up();
    // Mouse wheel steps this frame (y > 0 away from the player).
    static Vec2 wheel();
    // Named analogue inputs: "steer", "throttle", "brake", "tilt" (-1..1).
    static float axis(std::string_view name);
    // Every finger on the screen, and the device that last gave input.
    static const std::vector<TouchPoint>& touches();
    static InputDevice device();
};

}  // namespace eng
