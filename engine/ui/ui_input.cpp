#include "engine/ui/ui_input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_tree.hpp"

namespace eng {

namespace {

// The first enabled button or slider from `o` up to its root canvas.
Component* handler_of(GameObject* o) {
    for (; o; o = o->parent()) {
        if (auto* b = o->get_component<Button>(); b && b->enabled()) return b;
        if (auto* s = o->get_component<Slider>(); s && s->enabled()) return s;
        if (auto* c = o->get_component<Canvas>(); c && c->is_root()) break;
    }
    return nullptr;
}

// Canvas units per second: a list moving faster than this is caught, not clicked.
constexpr float catch_speed = 50;

// The first scroll view from `o` up to its root canvas that can move.
ScrollRect* scroll_view_at(GameObject* o) {
    for (; o; o = o->parent()) {
        if (auto* v = o->get_component<ScrollRect>(); v && v->can_scroll()) return v;
        if (auto* c = o->get_component<Canvas>(); c && c->is_root()) break;
    }
    return nullptr;
}

void drag_to(Slider& s, const Rect& r, Vec2 point) {
    if (r.width <= 0) return;
    s.set_normalized_value((point.x - r.x) / r.width);
}

}  // namespace

UiInput::Hit UiInput::hit_test(Vec2 point) const { return hit_in(ui_draw_list(screen_size), point); }

UiInput::Hit UiInput::hit_in(const std::vector<UiElement>& list, Vec2 point) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->covers(point) || !is_pointer_target(*it->object)) continue;
        return {it->object, handler_of(it->object)};
    }
    return {};
}

Rect UiInput::screen_rect_of(const GameObject& object) const {
    return to_screen_rect(ui_frame(object, screen_size), screen_size);
}

UiInput::ClickResult UiInput::click_at(Vec2 point) {
    Hit hit = hit_test(point);
    ClickResult out;
    out.received = hit.object;
    if (auto* b = dynamic_cast<Button*>(hit.handler)) {
        out.button = b;
        if (b->begin_press()) b->end_press();
        out.handled = b->click();
    } else if (auto* s = dynamic_cast<Slider*>(hit.handler)) {
        out.slider = s;
        if (s->can_drag()) {
            drag_to(*s, screen_rect_of(s->game_object()), point);
            out.handled = true;
        }
    }
    return out;
}

Button* UiInput::find_button_calling(std::string_view method, const MethodArg* arg) const {
    auto list = ui_draw_list(screen_size);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Button* b = it->object->get_component<Button>();
        if (b && b->can_click() &&
            (b->on_click.calls_method(method, arg) || b->on_pointer_down.calls_method(method, arg)))
            return b;
    }
    return nullptr;
}

UiInput::ClickResult UiInput::press_button_calling(std::string_view method, const MethodArg* arg) {
    Button* b = find_button_calling(method, arg);
    if (!b) {
        Log::warning("no clickable button calls '" + std::string(method) + "'");
        return {};
    }
    // Scrolled out of sight in a list: bring it in first, as a player would.
    if (ScrollRect* v = scroll_view_holding(b->game_object()); v && v->can_scroll())
        v->show(screen_rect_of(b->game_object()), screen_size);
    return click_at(screen_rect_of(b->game_object()).center());
}

void UiInput::press(Vec2 point) {
    Hit hit = hit_test(point);
    if (auto* s = dynamic_cast<Slider*>(hit.handler); s && s->can_drag()) {
        dragging_ = s;
        drag_to(*s, screen_rect_of(s->game_object()), point);
        return;
    }
    ScrollRect* v = scroll_view_at(hit.object);
    // A press on a list still gliding only stops it; the item under the finger is
    // a moving target, not a choice.
    Vec2 glide = v ? v->velocity() : Vec2{};
    bool catching = glide.x * glide.x + glide.y * glide.y > catch_speed * catch_speed;
    if (auto* b = dynamic_cast<Button*>(hit.handler); b && b->can_click() && !catching) {
        cancel_press();
        pressed_ = b;
        b->begin_press();
    }
    if (v) {
        scroll_press_ = v;
        press_point_ = scroll_point_ = point;
        v->stop_movement();
    }
}

ScrollRect* UiInput::dragged_scroll_view() const {
    ScrollRect* v = scroll_press_.get();
    return v && v->dragging() ? v : nullptr;
}

float UiInput::drag_threshold() const { return std::max(8.0f, 0.015f * std::min(screen_size.x, screen_size.y)); }

void UiInput::track_scroll(Vec2 point, float dt) {
    scroll_point_ = point;
    ScrollRect* v = scroll_press_.get();
    if (!v || !v->can_scroll()) {
        scroll_press_.reset();
        return;
    }
    if (v->dragging()) {
        v->drag(point, screen_size, dt);
        return;
    }
    Vec2 d = point - press_point_;
    float along = std::max(v->horizontal ? std::fabs(d.x) : 0.0f, v->vertical ? std::fabs(d.y) : 0.0f);
    if (along <= drag_threshold()) return;
    cancel_press();  // a drag, not a tap: the button gets its up, never the click
    // From the press, so the content stays under the finger.
    v->begin_drag(press_point_, screen_size);
    v->drag(point, screen_size, dt);
}

void UiInput::add_scroll_rect(ScrollRect* view) {
    for (auto& r : scroll_views_)
        if (r.get() == view) return;
    scroll_views_.emplace_back(view);
}

void UiInput::step_scroll_views(Vec2 pointer, float dt) {
    Vec2 w = Input::wheel();
    if (!(w == Vec2{}) && std::isfinite(pointer.x) && std::isfinite(pointer.y))
        if (ScrollRect* v = scroll_view_at(hit_test(pointer).object)) v->wheel(w, screen_size);
    // Disabled views drop out; on_enable signs them up again.
    std::erase_if(scroll_views_, [](const Ref<ScrollRect>& r) { return !r || !r->is_active_and_enabled(); });
    auto views = scroll_views_;  // a step may run scripts that add views
    for (auto& r : views)
        if (ScrollRect* v = r.get()) v->step(dt, screen_size);
}

void UiInput::drag(Vec2 point) {
    Slider* s = dragging_.get();
    if (s && s->can_drag())
        drag_to(*s, screen_rect_of(s->game_object()), point);
    else
        dragging_.reset();
}

void UiInput::release(Vec2 point) {
    dragging_.reset();
    if (ScrollRect* v = scroll_press_.get(); v && v->dragging()) {
        // Only a move that came with the release counts; a release where the pointer
        // already was must not slow the flick.
        if (!(point == scroll_point_)) v->drag(point, screen_size, Time::unscaled_delta_time());
        v->end_drag();
    }
    scroll_press_.reset();
    Button* b = pressed_.get();
    pressed_.reset();
    if (!b || !b->is_held()) return;  // already let go (disabled, focus lost)
    // Sliding off the button before letting go cancels the click, not the up.
    bool over = hit_test(point).handler == b;
    b->end_press();
    if (over) b->click();
}

void UiInput::cancel_press() {
    Button* b = pressed_.get();
    pressed_.reset();
    if (b) b->end_press();
}

Button* UiInput::held_by_touch(std::int64_t touch_id) const {
    for (const FingerPress& f : finger_presses_)
        if (f.id == touch_id) return f.button.get();
    return nullptr;
}

void UiInput::step_other_fingers(const InputState& in) {
    // Let go first of what lost its finger, or can no longer be pressed.
    std::erase_if(finger_presses_, [&](FingerPress& f) {
        const TouchPoint* t = in.touch(f.id);
        Button* b = f.button.get();
        bool lost = !t || (!t->held && !t->up) || f.id == in.pointer_touch();
        if (b && b->is_held() && (lost || !b->can_click())) b->end_press();
        return lost || !b || !b->is_held();
    });
    for (const TouchPoint& t : in.touches()) {
        if (t.id == in.pointer_touch()) continue;
        if (t.down && !held_by_touch(t.id)) {
            auto* b = dynamic_cast<Button*>(hit_test(t.position).handler);
            if (b && !b->is_held() && b->begin_press()) finger_presses_.push_back({t.id, b});
        }
        if (t.up) {
            Button* b = held_by_touch(t.id);
            std::erase_if(finger_presses_, [&](const FingerPress& f) { return f.id == t.id; });
            if (!b || !b->is_held()) continue;
            bool over = hit_test(t.position).handler == b;
            b->end_press();
            if (over) b->click();
        }
    }
}

void UiInput::frame_end() {
    // Keys first: a pointer press this frame drops the focus before it presses.
    focus_.step(*this, Runtime::current().input());
    step_other_fingers(Runtime::current().input());
    float dt = Time::unscaled_delta_time();
    Vec2 p = Input::pointer_position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        // A pointer with no place is a lost one: nothing may stay held by it.
        cancel_press();
        dragging_.reset();
        if (ScrollRect* v = scroll_press_.get()) v->end_drag();
        scroll_press_.reset();
        step_scroll_views(p, dt);
        return;
    }
    bool down = Input::pointer_down(), up = Input::pointer_up(), held = Input::pointer_held();
    // Both edges in one frame: a tap (ends released) or a release and a new press (ends held).
    if (down && up && held) release(p);
    if (down) press(p);
    if (held && dragging_) drag(p);
    if (held && scroll_press_) track_scroll(p, dt);
    if (up && !(down && held)) release(p);
    // Held with no pointer behind it (the input was reset), or the button became
    // non-interactable: let go now rather than on a release that may never come.
    if (Button* b = pressed_.get(); b && (!held || !b->can_click())) cancel_press();
    if (!held && scroll_press_) {
        if (ScrollRect* v = scroll_press_.get()) v->end_drag();
        scroll_press_.reset();
    }
    step_scroll_views(p, dt);
}

Vec2 Screen::size() { return Runtime::current().service<UiInput>().screen_size; }

void Screen::set_size(Vec2 pixels) {
    if (!(pixels.x > 0 && pixels.y > 0)) {
        Log::warning("screen size ignored: " + std::to_string(pixels.x) + "x" + std::to_string(pixels.y));
        return;
    }
    Runtime::current().service<UiInput>().screen_size = pixels;
}

}  // namespace eng
