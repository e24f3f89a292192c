/*
 * Keeps a number within a range and reports its changes. Both setters pass through constrain(),
 * but only set_value() runs on_value_changed. set_normalized_value() goes through set_value(), so
 * it notifies as well.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"

namespace eng {

ENG_REGISTER(Slider) {
    REG_FIELD(min_value);
    REG_FIELD(max_value);
    REG_FIELD(value);
    REG_FIELD(whole_numbers);
    REG_FIELD(interactable);
    REG_FIELD(on_value_changed);
}

void Slider::awake() {
    Runtime::current().service<UiInput>();
    if (!(max_value >= min_value)) {
        Log::warning("Slider '" + game_object().path() + "': max_value below min_value; swapped");
        std::swap(min_value, max_value);
    }
    // Comes after the swap so the limits are in order, and stays silent so that waking up fires no
    // event.
    set_value_without_notify(value);
}

float Slider::constrain(float v) const {
    if (!std::isfinite(v)) v = min_value;
    // std::clamp needs ordered limits, and the public fields can be changed after awake() has
    // sorted them.
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    return whole_numbers ? std::round(v) : v;
}

void Slider::set_value_without_notify(float v) { value = constrain(v); }

void Slider::set_value(float v) {
    float next = constrain(v);
    // Compares after constraining: with whole numbers, going from 2 to 2.3 rounds back to 2 and
    // notifies nobody.
    if (next == value) return;
    value = next;
    // Invokes a copy, so a handler that replaces on_value_changed does not alter the object being
    // run.
    EventBindings calls = on_value_changed;
    calls.invoke();
}

float Slider::normalized_value() const {
    float span = max_value - min_value;
    // An empty range gives 0 instead of dividing by zero; 15 in 10..30 gives 0.25.
    return span > 0 ? clamp01((value - min_value) / span) : 0.0f;
}

void Slider::set_normalized_value(float t) { set_value(min_value + (max_value - min_value) * clamp01(t)); }

}  // namespace eng
