#include "engine/ui/button.hpp"

#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"

namespace eng {

ENG_REGISTER(Button) {
    REG_FIELD(on_click);
    REG_FIELD(on_pointer_down);
    REG_FIELD(on_pointer_up);
    REG_FIELD(interactable);
    REG_FIELD(normal_color);
    REG_FIELD(pressed_color);
    REG_FIELD(disabled_color);
}

void Button::awake() { Runtime::current().service<UiInput>(); }

bool Button::click() {
    if (!can_click()) return false;
    // Copied: a handler may rewire or destroy this button.
    EventBindings calls = on_click;
    calls.invoke();
    return true;
}

bool Button::begin_press() {
    if (!can_click()) return false;
    end_press();  // a press never starts twice without its up
    pressed_ = true;
    EventBindings calls = on_pointer_down;
    calls.invoke();
    return true;
}

void Button::end_press() {
    if (!pressed_) return;
    // Cleared first: an up handler that hides this button must not raise it again.
    pressed_ = false;
    EventBindings calls = on_pointer_up;
    calls.invoke();
}

Color Button::tint() const {
    if (!interactable) return disabled_color;
    return pressed_ ? pressed_color : normal_color;
}

}  // namespace eng
