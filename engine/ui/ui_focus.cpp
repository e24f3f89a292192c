/*
 * Moves a keyboard or controller focus between buttons and sliders, and turns Enter into presses.
 * A step first lets go of what the pointer or a lost press has ended, then gathers the controls
 * that can be reached now, drops a focus that is not among them, and only then applies arrows,
 * press and release in that order. The focus is either a button or a slider, while the held press
 * is kept apart from it, because it has to get its up even when the focus moves on.
 */
#include "engine/ui/ui_focus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/driving_screen.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_input.hpp"
#include "engine/ui/ui_tree.hpp"

namespace eng {

namespace {

// tan(60 degrees): how far off the arrow's line a button may lie for each unit along it.
constexpr float cone = 1.7320508f;

bool is_held_control(const Button& b) { return !b.on_pointer_down.empty() || !b.on_pointer_up.empty(); }

// Starts at the object itself, so a control that carries the DrivingScreen counts too; a disabled
// one is passed over and the search goes on upward.
bool on_driving_screen(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* d = o->get_component<DrivingScreen>(); d && d->enabled()) return true;
    return false;
}

bool is_under(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

struct Key {
    const char* key;
    const char* pad;
    Vec2 dir;  // screen pixels, y down
};
constexpr Key arrows[] = {{"up", "pad_up", {0, -1}},
                          {"down", "pad_down", {0, 1}},
                          {"left", "pad_left", {-1, 0}},
                          {"right", "pad_right", {1, 0}}};

bool any_down(const InputState& in, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (in.key_down(k)) return true;
    return false;
}

bool any_up(const InputState& in, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (in.key_up(k)) return true;
    return false;
}

// A tenth of the range, and at least one whole step where the value is whole.
float slider_step(const Slider& s) {
    // A range of 0 to 25 gives 2.5, which becomes 3 for whole numbers; 0 to 4 gives 0.4, which
    // rounds to 0 and is raised to 1, or the arrows could not move it.
    float step = (s.max_value - s.min_value) / 10;
    return s.whole_numbers ? std::max(1.0f, std::round(step)) : step;
}

}  // namespace

Component* UiFocus::focused_control() const {
    if (Button* b = focus_.get()) return b;
    return slider_.get();
}

GameObject* UiFocus::focused_object() const {
    Component* c = focused_control();
    return c ? &c->game_object() : nullptr;
}

// A held button gets its up but no click. The preferred button is kept, so the next arrow can land
// on it again.
void UiFocus::clear() {
    if (Button* b = held_.get()) b->end_press();
    held_.reset();
    focus_.reset();
    slider_.reset();
}

std::vector<UiFocus::Target> UiFocus::targets(const UiInput& ui) const {
    auto list = ui_draw_list(ui.screen_size);
    struct Found {
        Target t;
        const Canvas* canvas;
        bool held;
    };
    std::vector<Found> found;
    for (const UiElement& e : list) {
        Button* b = e.object->get_component<Button>();
        // A slider is looked for only on an object with no button, so each target has exactly one
        // of the two.
        Slider* s = b ? nullptr : e.object->get_component<Slider>();
        if (b ? !b->can_click() : !(s && s->can_drag())) continue;
        if (e.rect.width <= 0 || e.rect.height <= 0) continue;
        Component* control = b ? static_cast<Component*>(b) : s;
        // The handler is compared, not the object hit: a label inside the button still leads up to
        // it, while a cover on top leads elsewhere or to nothing.
        bool reachable = UiInput::hit_in(list, e.rect.center()).handler == control;
        if (!reachable) {
            // Scrolled out of sight: fine while the list itself can be reached.
            if (ScrollRect* sr = scroll_view_holding(*e.object); sr && sr->can_scroll()) {
                // The middle of the viewport stands for the whole list: what is hit there must be
                // the scroll view or lie under it, otherwise something covers the list.
                GameObject* at = UiInput::hit_in(list, sr->viewport_rect(ui.screen_size).center()).object;
                reachable = at && is_under(at, &sr->game_object());
            }
        }
        if (reachable)
            found.push_back({{b, s, e.rect}, e.canvas, (b && is_held_control(*b)) || on_driving_screen(e.object)});
    }
    std::vector<Target> out;
    if (found.empty()) return out;
    // The draw list runs from back to front, so the last control found lies on the topmost canvas
    // that has any.
    const Canvas* top = found.back().canvas;
    for (const Found& f : found) {
        if (f.canvas != top) continue;
        if (f.held) return {};  // a driving screen
        out.push_back(f.t);
    }
    return out;
}

void UiFocus::focus(UiInput& ui, const Target& t) {
    // The reference is emptied before end_press, so whatever the up event runs finds no press held
    // any more.
    if (Button* h = held_.get(); h && h != t.button) {
        held_.reset();
        h->end_press();  // moving away lets go without a click
    }
    focus_ = t.button;
    slider_ = t.slider;
    if (ScrollRect* sr = scroll_view_holding(t.control()->game_object())) sr->show(t.rect, ui.screen_size);
}

void UiFocus::step(UiInput& ui, const InputState& in) {
    Vec2 p = in.pointer_position();
    bool finite = std::isfinite(p.x) && std::isfinite(p.y);
    // The first finite position is only recorded; without a known earlier one it would pass for a
    // move.
    bool moved = finite && pointer_known_ && !(p == pointer_);
    if (finite) pointer_ = p, pointer_known_ = true;
    if (moved || in.pointer_down()) clear();
    if (Button* h = held_.get(); !h || !h->is_held()) held_.reset();  // the press ended elsewhere

    Vec2 dir{};
    // With several arrows going down in one frame the last match in the table wins: right over
    // left over down over up.
    for (const Key& k : arrows)
        if (in.key_down(k.key) || in.key_down(k.pad)) dir = k.dir;
    bool press = any_down(in, {"return", "enter", "pad_a"});
    bool release = any_up(in, {"return", "enter", "pad_a"});
    Component* had = focused_control();
    // Gathering targets builds the whole draw list, so a frame with no focus, no held press and no
    // arrow ends here.
    if (!had && !held_ && dir == Vec2{}) return;

    std::vector<Target> ts = targets(ui);
    const Target* current = nullptr;
    for (const Target& t : ts)
        if (had && t.control() == had) current = &t;
    // From here on current is null, so an arrow in this same frame picks a starting button as if
    // nothing had been focused.
    if (had && !current) clear();

    if (current && current->slider && dir.y == 0 && dir.x != 0) {
        Slider& s = *current->slider;
        s.set_value(s.value + dir.x * slider_step(s));
        return;
    }

    if (!(dir == Vec2{})) {
        const Target* best = nullptr;
        float best_score = std::numeric_limits<float>::max();
        if (!current) {
            // The button at (or nearest) the middle of the screen is the screen's main
            // action far more often than the one in a corner, which is often "back".
            const Vec2 mid{ui.screen_size.x * 0.5f, ui.screen_size.y * 0.5f};
            for (const Target& t : ts)
                if (t.button && t.button == preferred_.get()) best = &t;
            if (!best) {
                for (const Target& t : ts) {
                    const Rect& r = t.rect;
                    // Distance from the middle to the rectangle's nearest edge, 0 when inside:
                    // with the middle at 640, a button from 700 to 800 gives 60. The strict
                    // comparison below leaves ties with the earlier target.
                    float dx = std::max({r.x - mid.x, 0.0f, mid.x - (r.x + r.width)});
                    float dy = std::max({r.y - mid.y, 0.0f, mid.y - (r.y + r.height)});
                    float score = dx * dx + dy * dy;
                    if (score < best_score) best = &t, best_score = score;
                }
            }
        } else {
            Vec2 from = current->rect.center();
            for (const Target& t : ts) {
                if (&t == current) continue;
                Vec2 d = t.rect.center() - from;
                // For the right arrow and an offset of (100, 50), along is 100 and across 50,
                // within the limit of about 173, so the score is 200. A button 180 straight ahead
                // scores 180 and wins, although the first one is nearer.
                float along = d.x * dir.x + d.y * dir.y;
                float across = std::fabs(d.x * dir.y - d.y * dir.x);
                if (along <= 0 || across > along * cone) continue;
                float score = along + 2 * across;
                if (score < best_score) best = &t, best_score = score;
            }
        }
        if (best) {
            focus(ui, *best);
            return;  // a press in the same frame waits for the player to see where it lands
        }
    }
    if (press && focus_ && !held_) {
        Button* b = focus_.get();
        if (b->begin_press()) held_ = b;
    }
    // Comes after the press, so Enter going down and up within one frame still clicks. The focus
    // is compared after end_press, since the up event may have changed it.
    if (release) {
        if (Button* b = held_.get()) {
            held_.reset();
            b->end_press();
            if (b == focus_.get()) b->click();
        }
    }
}

}  // namespace eng
