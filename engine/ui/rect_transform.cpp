/*
 * Turns anchors, pivot, offset and size into frames, and frames into pixel rectangles. ui_frame()
 * climbs the parents until it meets a root canvas or an object without a parent, then frame_in()
 * applies each RectTransform on the way back down. Frames are y-up throughout; to_screen_rect()
 * makes the flip to a top-left origin.
 */
#include "engine/ui/rect_transform.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_input.hpp"

namespace eng {

ENG_REGISTER(RectTransform) {
    REG_FIELD(anchor_min);
    REG_FIELD(anchor_max);
    REG_FIELD(pivot);
    REG_FIELD(anchored_position);
    REG_FIELD(size_delta);
}

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

// Anchors 0 and 1 in a 200-unit parent with a size_delta of -20 give 180; equal anchors leave
// size_delta alone.
Vec2 RectTransform::size_in(Vec2 parent_size) const { return mul(anchor_max - anchor_min, parent_size) + size_delta; }

UiFrame RectTransform::frame_in(const UiFrame& parent) const {
    Vec2 amin = parent.rect_min + mul(parent.rect_size, anchor_min);
    Vec2 amax = parent.rect_min + mul(parent.rect_size, anchor_max);
    Vec3 lp = transform().local_position();
    Vec3 ls = transform().local_scale();
    Vec2 pivot_in_parent = lerp2(amin, amax, pivot) + anchored_position + Vec2{lp.x, lp.y};

    UiFrame f;
    // Uses the parent's scale, not this element's own, so scaling an element leaves its pivot in
    // place.
    f.origin = parent.origin + mul(pivot_in_parent, parent.scale);
    f.scale = mul(parent.scale, {ls.x, ls.y});
    f.rect_size = size_in(parent.rect_size);
    // Makes the pivot local zero: a width of 100 with pivot 0.25 runs from -25 to 75.
    f.rect_min = mul(f.rect_size, pivot) * -1.0f;
    return f;
}

Rect RectTransform::screen_rect(Vec2 screen) const { return to_screen_rect(ui_frame(game_object(), screen), screen); }

Rect RectTransform::screen_rect() const { return screen_rect(Screen::size()); }

UiFrame root_frame(const Canvas& canvas, Vec2 screen) {
    float s = canvas.scale_for(screen);
    UiFrame f;
    f.scale = {s, s};
    // Dividing by the scale keeps the frame as large as the window: 1920 pixels at scale 2 are 960
    // units.
    f.rect_size = screen * (1.0f / s);
    return f;
}

UiFrame ui_frame(const GameObject& object, Vec2 screen) {
    if (const Canvas* c = object.get_component<Canvas>(); c && c->is_root()) return root_frame(*c, screen);
    if (!object.parent()) {
        UiFrame bare;
        bare.rect_size = screen;
        return bare;
    }
    UiFrame parent = ui_frame(*object.parent(), screen);
    const RectTransform* rt = object.get_component<RectTransform>();
    return rt ? rt->frame_in(parent) : parent;
}

Rect to_screen_rect(const UiFrame& f, Vec2 screen) {
    Vec2 lo = f.origin + mul(f.rect_min, f.scale);
    Vec2 size = mul(f.rect_size, f.scale);
    // A negative scale mirrors the element; the rectangle stays the same set of pixels.
    if (size.x < 0) lo.x += size.x, size.x = -size.x;
    if (size.y < 0) lo.y += size.y, size.y = -size.y;
    // In a window 600 high, an element with its bottom at 100 and a height of 50 has its top at
    // 450.
    return {lo.x, screen.y - (lo.y + size.y), size.x, size.y};
}

}  // namespace eng
