#pragma once
// Pointer routing for the UI, a per-run service stepped at the start of frame
// step 9 (before tweens and audio). A press and release on the topmost pointer
// target clicks the button it belongs to (the target itself or its nearest
// ancestor with a button or slider); whatever is drawn above blocks what is under
// it, button or not. Pressing a slider and dragging sets its value from the pointer's x.
// A press on a button raises its pointer-down event; the matching up comes with the
// release wherever it happens, or as soon as the press is lost: the pointer gone
// without a release, the button no longer clickable. The pointer is the mouse or
// the first finger on a touch screen; every other finger presses and releases
// buttons the same way (no sliders or scrolling), each holding its own, so a
// driving pad stays held while another finger steers. A button already held by one
// finger is not pressed again by another: one down, one up.
//
// Scroll views (ScrollRect) take a press on them or on anything inside them: once
// the pointer travels past drag_threshold() along a scrolling axis the press
// becomes a drag, and the button under it gets its up without a click. The wheel
// scrolls the view under the pointer. A press on a gliding view stops it without
// pressing the button under it. Keyboard and controller focus: UiFocus.
// Everything here runs on unscaled time, so a paused game's dialogs still scroll.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_focus.hpp"

namespace eng {

class Component;
class GameObject;
class ScrollRect;
struct UiElement;

class UiInput : public Service, public System {
public:
    UiInput() { order = -100; }

    // The window in pixels; the windowed player updates it on resize.
    Vec2 screen_size{1280, 720};

    struct Hit {
        GameObject* object = nullptr;  // the topmost pointer target under the point
        Component* handler = nullptr;  // its button or slider, when it has one
    };
    struct ClickResult {
        GameObject* received = nullptr;  // what the pointer landed on (nullptr: nothing)
        Button* button = nullptr;
        Slider* slider = nullptr;
        bool handled = false;  // a button clicked or a slider moved
    };

    Hit hit_test(Vec2 point) const;
    // The same on a draw list already made.
    static Hit hit_in(const std::vector<UiElement>& list, Vec2 point);
    // A press and release at `point` at once, through the same routing as the pointer
    // (pointer down, pointer up, then the click).
    ClickResult click_at(Vec2 point);
    // The topmost clickable button whose on_click or on_pointer_down calls `method`
    // (with `arg`, when given).
    Button* find_button_calling(std::string_view method, const MethodArg* arg = nullptr) const;
    // Finds that button and clicks at its centre, so whatever covers it takes the click
    // (a button scrolled out of its list's sight is scrolled in first).
    ClickResult press_button_calling(std::string_view method, const MethodArg* arg = nullptr);
    Rect screen_rect_of(const GameObject& object) const;

    Button* pressed_button() const { return pressed_.get(); }
    // The button a finger other than the pointer's holds, or nullptr.
    Button* held_by_touch(std::int64_t touch_id) const;
    Slider* dragged_slider() const { return dragging_.get(); }
    ScrollRect* dragged_scroll_view() const;
    UiFocus& focus() { return focus_; }
    const UiFocus& focus() const { return focus_; }
    // How far (pixels) a press travels before it scrolls instead of clicking.
    float drag_threshold() const;
    // Scroll views step every frame while enabled (they sign up in on_enable).
    void add_scroll_rect(ScrollRect* view);

    void frame_end() override;

private:
    void press(Vec2 point);
    void drag(Vec2 point);
    void release(Vec2 point);
    void cancel_press();
    void track_scroll(Vec2 point, float dt);
    void step_scroll_views(Vec2 pointer, float dt);
    void step_other_fingers(const InputState& in);

    struct FingerPress {
        std::int64_t id;
        Ref<Button> button;
    };
    std::vector<FingerPress> finger_presses_;

    Ref<Button> pressed_;
    Ref<Slider> dragging_;
    Ref<ScrollRect> scroll_press_;  // the view under the press, dragging or not yet
    Vec2 press_point_{}, scroll_point_{};
    std::vector<Ref<ScrollRect>> scroll_views_;
    UiFocus focus_;
};

// The window size as game code reads it.
class Screen {
public:
    static Vec2 size();
    static void set_size(Vec2 pixels);
    static int width() { return int(size().x); }
    static int height() { return int(size().y); }
};

}  // namespace eng
