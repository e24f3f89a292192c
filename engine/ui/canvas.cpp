#include "engine/ui/canvas.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"

namespace eng {

ENG_REGISTER(Canvas) {
    REG_FIELD(reference_resolution);
    REG_FIELD(match_width_or_height);
    REG_FIELD(scale_with_screen);
    REG_FIELD(scale_factor);
    REG_FIELD(sort_order);
}

float Canvas::scale_for(Vec2 screen) const {
    if (!scale_with_screen) return scale_factor > 0 ? scale_factor : 1.0f;
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blend in log space so a window twice as wide and half as high stays at 1.
    float m = clamp01(match_width_or_height);
    float lw = std::log2(screen.x / reference_resolution.x);
    float lh = std::log2(screen.y / reference_resolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::is_root() const {
    for (const GameObject* o = game_object().parent(); o; o = o->parent())
        if (o->get_component<Canvas>()) return false;
    return true;
}

void Canvas::awake() {
    // A scene with UI gets pointer routing without anyone asking for it.
    Runtime::current().service<UiInput>();
}

}  // namespace eng
