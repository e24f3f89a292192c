#pragma once
// A pressable control. A press and release on it (through UiInput) runs its
// on_click bindings; the renderer reads is_pressed() and tint() to draw it.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/binding.hpp"

namespace eng {

class Button : public Component {
public:
    EventBindings on_click;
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
    Color tint() const;

    void awake() override;
    void on_disable() override { pressed_ = false; }

private:
    friend class UiInput;
    bool pressed_ = false;
};

}  // namespace eng
