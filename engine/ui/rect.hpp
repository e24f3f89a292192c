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

// The overlap of two rectangles (empty, at a's corner, when they do not meet).
inline Rect intersect(const Rect& a, const Rect& b) {
    float x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    float x1 = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
    float y1 = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
