#pragma once
// The root of a piece of UI. Its children are laid out in canvas units; a
// scaling canvas maps `reference_resolution` onto the window, blending between
// matching width and height.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class Canvas : public Component {
public:
    Vec2 reference_resolution{1280, 720};
    // 0 matches the window width, 1 its height, in between blends the two.
    float match_width_or_height = 0.5f;
    // Off: one canvas unit is `scale_factor` pixels whatever the window.
    bool scale_with_screen = true;
    float scale_factor = 1.0f;
    // Canvases with a higher order draw above (and take the pointer before) lower ones;
    // equal orders keep scene order.
    int sort_order = 0;

    // Pixels per canvas unit for a window of `screen` pixels.
    float scale_for(Vec2 screen) const;
    // Only a canvas with no canvas above it defines a screen; nested ones are plain elements.
    bool is_root() const;

    void awake() override;
};

}  // namespace eng
