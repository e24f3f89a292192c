#pragma once
// A scroll view: `content` moves inside `viewport` (this object's own rect when
// none is given), along the axes switched on. UiInput drives it: a press anywhere
// on it or on a child (a button included) that travels past a few pixels becomes
// a drag and cancels the button's click; letting go mid-drag keeps the content
// gliding (inertia, slowing by `deceleration_rate` per second); the mouse wheel
// moves it `scroll_sensitivity` units a step. A press catches a glide.
//
// At the ends: "clamped" stops the content at its bounds, "elastic" lets a drag
// pull past them with growing resistance and springs back over about
// `elasticity` seconds, "unrestricted" has no bounds. The content is in bounds
// while it covers the viewport along an axis (or, when it is the smaller one,
// while it stays inside it). Its extent is its own rect grown to hold its active
// direct children, so a list whose container was never sized still scrolls over
// its items.
//
// Scripts may set the content's position themselves (its anchored_position or
// its Transform's local x/y): a glide stops, a position in bounds is kept exactly
// as written, and one out of bounds is clamped or sprung back from the next frame
// on, as the movement type says. The view moves content.anchored_position.
// A RectMask on the viewport hides the content outside it.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own rect
    bool horizontal = true;
    bool vertical = false;
    std::string movement_type = "elastic";  // "elastic", "clamped" or "unrestricted"
    float elasticity = 0.1f;                // seconds to spring back (elastic)
    bool inertia = true;
    float deceleration_rate = 0.135f;  // the share of the glide speed left after a second
    float scroll_sensitivity = 30;     // canvas units per wheel step

    enum class Movement { elastic, clamped, unrestricted };
    Movement movement() const { return movement_; }
    // The glide, in the content's units per second.
    Vec2 velocity() const { return velocity_; }
    void stop_movement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }
    // Live, with a content to move.
    bool can_scroll() const;
    // The viewport in screen pixels (top-left origin).
    Rect viewport_rect(Vec2 screen) const;

    // Pointer and wheel, in screen pixels, from UiInput.
    void begin_drag(Vec2 pointer, Vec2 screen);
    void drag(Vec2 pointer, Vec2 screen, float dt);
    void end_drag();
    void wheel(Vec2 steps, Vec2 screen);
    // Brings `target` (screen pixels) inside the viewport as far as the bounds allow.
    void show(const Rect& target, Vec2 screen);
    // Once a frame after the pointer: glide, clamp or spring back.
    void step(float dt, Vec2 screen);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    struct Bounds {
        Vec2 fix;        // moving the content by this (its units) brings it in bounds
        Vec2 view_size;  // the viewport in the content's units
    };
    Bounds bounds(Vec2 screen) const;
    Vec2 units_per_pixel(Vec2 screen) const;  // y flipped: the screen grows down
    Vec2 position() const;                    // what scripts and the view write, summed
    Vec2 axes(Vec2 v) const { return {horizontal ? v.x : 0, vertical ? v.y : 0}; }
    bool scrolls(int axis) const { return axis == 0 ? horizontal : vertical; }
    bool content_inside() const;  // the content lies under the viewport, not around it
    void move_by(Vec2 delta);

    Movement movement_ = Movement::elastic;
    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 drag_pointer_{}, drag_start_{};
    Vec2 last_{};  // position() when the view last looked; a difference is a script's write
};

// The scroll view whose content holds `object` (nearest first), if any.
ScrollRect* scroll_view_holding(const GameObject& object);

}  // namespace eng
