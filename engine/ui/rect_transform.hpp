#pragma once
// Where a UI element sits inside its parent's rectangle: anchors (fractions of
// the parent), a pivot (a fraction of the element), an offset of the pivot from
// the anchors and a size beyond the anchors' span. Canvas units are y-up from the
// parent's bottom-left corner, as layouts are usually written.
//
// The object's Transform adds on top: its local x/y move the element (scripts
// slide markers and scroll lists that way) and its local scale scales the element
// and everything under it about the pivot.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/rect.hpp"

namespace eng {

class GameObject;

// One element's frame: its pivot on the screen (pixels, y-up from the bottom
// left), pixels per local unit, and its own rectangle in local units around the pivot.
struct UiFrame {
    Vec2 origin{};
    Vec2 scale{1, 1};
    Vec2 rect_min{};
    Vec2 rect_size{};
};

class RectTransform : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{};
    Vec2 size_delta{100, 100};

    // This element's frame inside its parent's.
    UiFrame frame_in(const UiFrame& parent) const;
    // Size in canvas units once the parent's size is known.
    Vec2 size_in(Vec2 parent_size) const;
    // On a window of `screen` pixels.
    Rect screen_rect(Vec2 screen) const;
    // On the current window (Screen::size()).
    Rect screen_rect() const;
};

// The frame a root canvas gives its children: the whole window.
UiFrame root_frame(const class Canvas& canvas, Vec2 screen);
// The frame of any object: through its RectTransform chain up to the root canvas.
// An object without a RectTransform shares its parent's frame; one under no canvas
// gets the bare window.
UiFrame ui_frame(const GameObject& object, Vec2 screen);
// The frame's rectangle in screen pixels, top-left origin.
Rect to_screen_rect(const UiFrame& frame, Vec2 screen);

}  // namespace eng
