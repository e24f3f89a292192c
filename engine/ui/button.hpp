#pragma once
// A pressable control. A press and release on it (through UiInput) runs its
// on_click bindings; the renderer reads is_pressed() and tint() to draw it.
// Controls that act while held (driving pads) bind on_pointer_down/on_pointer_up:
// every down is matched by exactly one up, however the press ends — released
// anywhere, the pointer lost, the button disabled, the window losing focus.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/binding.hpp"

namespace eng {

class Button : public Component {
public:
    EventBindings on_click;
    EventBindings on_pointer_down;
    EventBindings on_pointer_up;
    bool interactable = true;
    // Multiplied into the element's graphic colour by the renderer.
    Color normal_color{1, 1, 1, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

    // Active, enabled and interactable: a press would do something.
    bool can_click() const { return interactable && is_active_and_enabled(); }
    // Runs the bindings when the button can be clicked; false otherwise.
    bool click();
    bool is_pressed() const { return pressed_ && can_click(); }
    // Held by the pointer (true from the down event until the matching up event).
    bool is_held() const { return pressed_; }
    Color tint() const;

    void awake() override;
    void on_disable() override { end_press(); }
    void on_application_focus(bool focused) override {
        if (!focused) end_press();
    }

private:
    friend class UiInput;
    friend class UiFocus;
    // False when the button cannot be pressed.
    bool begin_press();
    // Raises the up event once for a press in progress; nothing otherwise.
    void end_press();
    bool pressed_ = false;
};

}  // namespace eng
