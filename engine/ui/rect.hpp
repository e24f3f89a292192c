#pragma once
// A rectangle on the screen in pixels, origin at the top left, y growing down
// (the way pointer positions arrive).
#include "engine/core/math.hpp"

namespace eng {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so two touching buttons never both claim a point.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace eng
