#pragma once
// A horizontal value control, left to right from min_value to max_value. Dragging
// it (through UiInput) sets the value from the pointer's x. Write the value with
// set_value (notifies) or set_value_without_notify; the field is public for the
// scene reader and the renderer.
#include "engine/core/component.hpp"
#include "engine/data/binding.hpp"

namespace eng {

class Slider : public Component {
public:
    float min_value = 0;
    float max_value = 1;
    float value = 0;
    bool whole_numbers = false;
    bool interactable = true;
    EventBindings on_value_changed;

    // Clamps (and rounds for whole numbers); runs on_value_changed when the value changed.
    void set_value(float v);
    void set_value_without_notify(float v);
    // 0 at min_value, 1 at max_value.
    float normalized_value() const;
    void set_normalized_value(float t);
    bool can_drag() const { return interactable && is_active_and_enabled(); }

    void awake() override;

private:
    float constrain(float v) const;
};

}  // namespace eng
