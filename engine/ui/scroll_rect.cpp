/*
 * Moves a content element under a viewport by writing its anchored_position, in answer to drags,
 * wheel steps, requests to show a rectangle and the per-frame step(). bounds() measures in pixels
 * how far the content is out and returns the correction in content units, which each mover applies
 * in its own way. They share last_: each mover records position() when it finishes, so a
 * difference seen later means something else moved the content. drag() builds up velocity_ and
 * step() spends it.
 */
#include "engine/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"

namespace eng {

ENG_REGISTER(ScrollRect) {
    REG_FIELD(content);
    REG_OPTIONAL(viewport);
    REG_FIELD(horizontal);
    REG_FIELD(vertical);
    REG_FIELD(movement_type);
    REG_FIELD(elasticity);
    REG_FIELD(inertia);
    REG_FIELD(deceleration_rate);
    REG_FIELD(scroll_sensitivity);
}

namespace {

// Below this (pixels) the content counts as in bounds: float noise in the layout
// must not nudge a position a script wrote.
constexpr float bounds_slack = 0.01f;
// A glide slower than this (units per second) stops.
constexpr float rest_speed = 1.0f;

// Returns a reference, so the per-axis loops can write through it as well as read.
float& axis(Vec2& v, int i) { return i == 0 ? v.x : v.y; }

Rect grow(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// How far (pixels) the content's edge at `c` (size `cw`) must move to be in bounds
// of the viewport at `v` (size `vw`).
float fix_along(float c, float cw, float v, float vw) {
    // The limits trade places when the content is the smaller one, and std::clamp needs them in
    // order. In a view from 0 to 100, a content of 300 may start from -200 to 0, so one at 20 gets
    // -20; a content of 40 may start from 0 to 60.
    float lo = std::min(v, v + vw - cw), hi = std::max(v, v + vw - cw);
    float d = std::clamp(c, lo, hi) - c;
    return std::fabs(d) < bounds_slack ? 0.0f : d;
}

// Pulling `over` past the end moves the content less and less, never a whole view.
float rubber(float over, float view) {
    // The view size is a divisor below. For a view of 100, a pull of 100 shows as about 35 and a
    // pull of 1000 as about 85.
    if (view <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` over about `smooth_time` seconds.
float spring(float current, float target, float& velocity, float smooth_time, float dt) {
    // smooth_time is a divisor, so it must be above zero; step() passes at least 0.001. The
    // polynomial stands in for e^x, so a long frame only brings decay nearer to 0.
    float omega = 2 / smooth_time, x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target > current) == (out > target)) {  // passed the target: stop there
        velocity = 0;
        return target;
    }
    return out;
}

}  // namespace

void ScrollRect::awake() {
    Runtime::current().service<UiInput>();
    // The text is resolved here and the movement code reads only movement_, so changing
    // movement_type later has no effect until awake() runs again.
    if (movement_type == "elastic") {
        movement_ = Movement::elastic;
    } else if (movement_type == "clamped") {
        movement_ = Movement::clamped;
    } else if (movement_type == "unrestricted") {
        movement_ = Movement::unrestricted;
    } else {
        Log::warning("ScrollRect '" + game_object().path() + "': movement_type '" + movement_type +
                     "' is not elastic, clamped or unrestricted; using elastic");
        movement_ = Movement::elastic;
    }
    // Negating the comparison lets NaN fall into the default along with negative values.
    if (!(elasticity >= 0)) elasticity = 0.1f;
    if (!(deceleration_rate >= 0 && deceleration_rate <= 1)) {
        Log::warning("ScrollRect '" + game_object().path() + "': deceleration_rate outside 0..1; clamped");
        // A finite value goes to the nearer end, so 1.5 becomes 1; NaN and infinity take the
        // default instead.
        deceleration_rate = std::isfinite(deceleration_rate) ? std::clamp(deceleration_rate, 0.0f, 1.0f) : 0.135f;
    }
    if (!std::isfinite(scroll_sensitivity)) scroll_sensitivity = 30;
    if (content && !content_inside())
        Log::warning("ScrollRect '" + game_object().path() + "': content '" + content->game_object().path() +
                     "' holds the viewport; it will not scroll");
}

void ScrollRect::on_enable() {
    Runtime::current().service<UiInput>().add_scroll_rect(this);
    // Takes the content's present place as known, so a move made while disabled is not mistaken
    // for a new one.
    if (content) last_ = position();
}

// Drops the drag and the glide, so the view is at rest when enabled again.
void ScrollRect::on_disable() {
    dragging_ = false;
    velocity_ = {};
}

bool ScrollRect::content_inside() const {
    const GameObject& view = viewport ? viewport->game_object() : game_object();
    // Moving the viewport along with the content would chase its bounds for ever.
    for (const GameObject* o = &view; o; o = o->parent())
        if (o == &content->game_object()) return false;
    // units_per_pixel() dereferences the content's parent, so a content without one cannot scroll.
    return content->game_object().parent() != nullptr;
}

// The order matters, since content_inside() dereferences content. The pointer, wheel and step
// methods that move the content test this first, because bounds() and units_per_pixel() do not
// check for themselves.
bool ScrollRect::can_scroll() const { return is_active_and_enabled() && content && content_inside(); }

Rect ScrollRect::viewport_rect(Vec2 screen) const {
    const GameObject& o = viewport ? viewport->game_object() : game_object();
    return to_screen_rect(ui_frame(o, screen), screen);
}

Vec2 ScrollRect::units_per_pixel(Vec2 screen) const {
    // anchored_position is in the parent's units, so the parent's scale is the one that counts. At
    // scale 2, 10 pixels right are 5 units and 10 pixels down are -5.
    Vec2 s = ui_frame(*content->game_object().parent(), screen).scale;
    // A scale near zero yields 1 rather than a huge or infinite factor.
    auto inv = [](float k) { return std::fabs(k) > 1e-6f ? 1 / k : 1.0f; };
    return {inv(s.x), -inv(s.y)};
}

Vec2 ScrollRect::position() const {
    Vec3 lp = content->transform().local_position();
    return content->anchored_position + Vec2{lp.x, lp.y};
}

// axes() zeroes a switched-off axis, so callers may pass both components.
void ScrollRect::move_by(Vec2 delta) { content->anchored_position = content->anchored_position + axes(delta); }

ScrollRect::Bounds ScrollRect::bounds(Vec2 screen) const {
    Rect vp = viewport_rect(screen);
    const GameObject& c = content->game_object();
    Rect extent = to_screen_rect(ui_frame(c, screen), screen);
    for (auto& child : c.children())
        if (child->active_self() && child->get_component<RectTransform>())
            extent = grow(extent, to_screen_rect(ui_frame(*child, screen), screen));
    Vec2 upp = units_per_pixel(screen);
    Bounds b;
    // upp.y is normally negative because of the flip, while a size must not be.
    b.view_size = {vp.width * std::fabs(upp.x), vp.height * std::fabs(upp.y)};
    // fix stays zero here, so an unrestricted view gets no correction, but view_size is already
    // filled in.
    if (movement_ == Movement::unrestricted) return b;
    Vec2 fix_px{fix_along(extent.x, extent.width, vp.x, vp.width), fix_along(extent.y, extent.height, vp.y, vp.height)};
    // The signed factor also flips y: a correction of 30 pixels down at scale 2 becomes -15 units.
    b.fix = axes({fix_px.x * upp.x, fix_px.y * upp.y});
    return b;
}

void ScrollRect::begin_drag(Vec2 pointer, Vec2) {
    if (!can_scroll()) return;
    dragging_ = true;
    drag_pointer_ = pointer;
    // Keeps anchored_position rather than position(), because that is the field drag() writes
    // back.
    drag_start_ = content->anchored_position;
    velocity_ = {};
    last_ = position();
}

void ScrollRect::drag(Vec2 pointer, Vec2 screen, float dt) {
    if (!dragging_ || !can_scroll()) return;
    if (position() != last_) {
        // A script moved the content mid-drag: carry on from where it put it.
        drag_pointer_ = pointer;
        drag_start_ = content->anchored_position;
    }
    Vec2 before = position();
    Vec2 upp = units_per_pixel(screen);
    Vec2 d = pointer - drag_pointer_;
    Vec2 moved = axes({d.x * upp.x, d.y * upp.y});
    Vec2 a = content->anchored_position;
    // Works from the drag's start, not from the last frame's place, so the elastic resistance
    // below applies once to the whole pull instead of compounding with each call.
    for (int i = 0; i < 2; ++i)
        if (scrolls(i)) axis(a, i) = axis(drag_start_, i) + axis(moved, i);
    content->anchored_position = a;
    if (movement_ != Movement::unrestricted) {
        // Must follow the write above, because bounds() measures the live layout.
        Bounds b = bounds(screen);
        for (int i = 0; i < 2; ++i) {
            float fix = axis(b.fix, i);
            if (fix == 0) continue;
            // Puts the edge back on its limit first; an elastic view then gives back the resisted
            // share. With a view of 100 and a fix of -100, the content goes back 100 and out again
            // by about 35.
            axis(a, i) += fix;
            if (movement_ == Movement::elastic) axis(a, i) += rubber(-fix, axis(b.view_size, i));
        }
        content->anchored_position = a;
    }
    if (dt > 0) {
        Vec2 now = (position() - before) * (1 / dt);
        // Blends speeds so that one jerky frame does not decide the glide: at a dt of 0.02 the new
        // speed counts for 20%, and from 0.1 up it replaces the old one.
        velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
    }
    last_ = position();
}

void ScrollRect::end_drag() {
    dragging_ = false;
    // Without inertia the speed is dropped, but step() can still spring an elastic content back.
    if (!inertia) velocity_ = {};
}

void ScrollRect::wheel(Vec2 steps, Vec2 screen) {
    if (!can_scroll()) return;
    float s = scroll_sensitivity;
    // With a sensitivity of 30, a steps.y of 1 moves a vertical content by -30, and a
    // horizontal-only one by +30 in x.
    Vec2 d;
    if (horizontal && !vertical)  // a plain wheel scrolls a sideways list
        d.x = (steps.x != 0 ? -steps.x : steps.y) * s;
    else
        d = {-steps.x * s, -steps.y * s};
    // Otherwise an earlier glide would go on top of the wheel's move.
    velocity_ = {};
    Bounds was = bounds(screen);
    move_by(d);
    if (movement_ != Movement::unrestricted) {
        // The wheel stops at the ends; a content already past one (a script put
        // it there) is left to step().
        Bounds now = bounds(screen);
        Vec2 fix{was.fix.x == 0 ? now.fix.x : 0, was.fix.y == 0 ? now.fix.y : 0};
        move_by(fix);
    }
    last_ = position();
}

void ScrollRect::show(const Rect& target, Vec2 screen) {
    if (!can_scroll()) return;
    Rect vp = viewport_rect(screen);
    // Returns the least shift that helps, in pixels. For a view from 0 to 100, a target of 30 at
    // 90 gets -20 and one at -10 gets 10. A target larger than the view is lined up by its near
    // edge, so its start is what shows.
    auto along = [](float t, float tw, float v, float vw) {
        if (t < v || tw > vw) return v - t;
        if (t + tw > v + vw) return v + vw - (t + tw);
        return 0.0f;
    };
    Vec2 d_px{along(target.x, target.width, vp.x, vp.width), along(target.y, target.height, vp.y, vp.height)};
    // Returning before velocity_ is cleared lets a glide go on when the target is already in view.
    if (d_px == Vec2{}) return;
    Vec2 upp = units_per_pixel(screen);
    velocity_ = {};
    Bounds was = bounds(screen);
    move_by({d_px.x * upp.x, d_px.y * upp.y});
    if (movement_ != Movement::unrestricted) {
        // As in wheel(), only an overshoot made by this move is undone; an axis that was out
        // before is left to step().
        Bounds now = bounds(screen);
        move_by({was.fix.x == 0 ? now.fix.x : 0, was.fix.y == 0 ? now.fix.y : 0});
    }
    last_ = position();
}

void ScrollRect::step(float dt, Vec2 screen) {
    if (!can_scroll()) return;
    if (position() != last_) velocity_ = {};  // written by a script: its word stands
    // During a drag the pointer alone places the content, so only last_ is refreshed. The negated
    // test also stops a NaN dt.
    if (dragging_ || !(dt > 0)) {
        last_ = position();
        return;
    }
    Bounds b = bounds(screen);
    Vec2 a = content->anchored_position;
    bool moved = false;
    for (int i = 0; i < 2; ++i) {
        float& v = axis(velocity_, i);
        if (!scrolls(i)) {
            v = 0;
            continue;
        }
        float& p = axis(a, i);
        float fix = axis(b.fix, i);
        if (movement_ == Movement::elastic && fix != 0) {
            float target = p + fix;
            // p and v are references into a and velocity_, so the spring takes over any glide
            // speed and its own speed carries on into the next frame.
            p = spring(p, target, v, std::max(elasticity, 0.001f), dt);
            if (std::fabs(p - target) < 0.01f) p = target, v = 0;
            moved = true;
        } else if (!inertia) {
            v = 0;  // the spring's own speed is all it ever has
        } else if (v != 0) {
            // Raising to dt makes the slowdown independent of frame rate: at a rate of 0.25, a
            // speed of 100 falls to 50 in half a second, however many frames that takes.
            v *= std::pow(deceleration_rate, dt);
            if (std::fabs(v) < rest_speed) {
                v = 0;
            } else {
                p += v * dt;
                moved = true;
            }
        }
    }
    if (moved) content->anchored_position = a;
    if (movement_ == Movement::clamped) {
        // The glide may have carried the content past an end, so the bounds are measured again
        // after a move; otherwise the first measurement still holds.
        Bounds now = moved ? bounds(screen) : b;
        if (now.fix != Vec2{}) {
            move_by(now.fix);
            if (now.fix.x != 0) velocity_.x = 0;
            if (now.fix.y != 0) velocity_.y = 0;
        }
    }
    last_ = position();
}

ScrollRect* scroll_view_holding(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        auto* v = p->get_component<ScrollRect>();
        if (!v || !v->content) continue;
        // Being under the view is not enough: an object beside the content must not match. The
        // walk starts at the object itself, so the content counts as held too.
        for (const GameObject* o = &object; o; o = o->parent())
            if (o == &v->content->game_object()) return v;
    }
    return nullptr;
}

}  // namespace eng
