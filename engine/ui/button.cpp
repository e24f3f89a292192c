#include "engine/ui/button.hpp"

#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"

namespace eng {

ENG_REGISTER(Button) {
    REG_FIELD(on_click);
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

Color Button::tint() const {
    if (!interactable) return disabled_color;
    return pressed_ ? pressed_color : normal_color;
}

}  // namespace eng
