#pragma once
// Something the UI draws: a colour (alpha included) and whether it catches the
// pointer. Alpha does not matter for the pointer: a fully transparent overlay
// still blocks what is under it, which is how invisible blockers are made.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class Graphic : public Component {
public:
    Color color{};
    bool raycast_target = true;

    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = clamp01(a); }
    // Drawn this frame: the object is active and the component enabled.
    bool visible() const { return is_active_and_enabled(); }

protected:
    Graphic() = default;
};

}  // namespace eng
