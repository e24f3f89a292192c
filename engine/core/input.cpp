/*
 * Turns raw key, pointer, touch and axis reports into state that holds still for a frame. The
 * setters compare each report with what was held before and record an edge when it changes;
 * begin_frame drops those edges but keeps held keys, axes and the pointer position. One finger at
 * a time also feeds the pointer, through set_pointer. The static Input functions read all this
 * from the current Runtime's InputState.
 */
#include "engine/core/input.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"

namespace eng {

// Must run before the new frame's reports come in, or their edges would be wiped with the old
// ones.
void InputState::begin_frame() {
    down_.clear();
    up_.clear();
    pointer_down_ = pointer_up_ = false;
    back_down_ = false;
    wheel_ = {};
    // A lifted finger stays listed for the rest of its frame so its up edge can be read; it goes
    // here.
    std::erase_if(touches_, [](const TouchPoint& t) { return !t.held; });
    for (TouchPoint& t : touches_) t.down = t.up = false;
}

void InputState::set_key(std::string_view name, bool down) {
    bool held = held_.contains(name);
    // The back key is the touch device's own too; it says nothing about the player.
    if (down && name != "back" && name != "escape")
        device_ = name.starts_with("pad_") ? InputDevice::controller : InputDevice::keyboard;
    // Only a change makes an edge, so repeated downs for a held key add nothing to down_.
    if (down && !held) {
        held_.emplace(name);
        down_.emplace(name);
    } else if (!down && held) {
        held_.erase(held_.find(name));
        up_.emplace(name);
    }
}

void InputState::set_pointer(Vec2 position, bool held) {
    pointer_ = position;
    // Edges are set here and not cleared, so a press and release within one frame leave both of
    // them true.
    if (held && !pointer_held_) pointer_down_ = true;
    if (!held && pointer_held_) pointer_up_ = true;
    pointer_held_ = held;
}

void InputState::set_touch(std::int64_t id, Vec2 position, bool held) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const TouchPoint& t) { return t.id == id; });
    if (it == touches_.end()) {
        if (!held) return;  // a lift never seen down
        // Added as not held, so the test below sees a fresh press and sets the down edge.
        touches_.push_back({id, position, false, false, false});
        it = touches_.end() - 1;
    }
    TouchPoint& t = *it;
    if (held && !t.held) {
        t.down = true;
        device_ = InputDevice::touch;
        // Only a new press can take the pointer; a second finger already down does not inherit it
        // when the first lifts.
        if (pointer_touch_ < 0) pointer_touch_ = id;
    }
    if (!held && t.held) t.up = true;
    t.held = held;
    t.position = position;
    if (id == pointer_touch_) {
        set_pointer(position, held);
        // Let go only after set_pointer has seen the release, which gives the pointer its up edge.
        if (!held) pointer_touch_ = -1;
    }
}

void InputState::release_touches() {
    // Goes through set_touch so up edges and the pointer's release come as with a real lift; the
    // copy keeps the loop apart from the list it writes to.
    for (const TouchPoint& t : std::vector<TouchPoint>(touches_))
        if (t.held) set_touch(t.id, t.position, false);
}

// The result points into touches_, so don't keep it past a set_touch or begin_frame, which may
// move or erase entries.
const TouchPoint* InputState::touch(std::int64_t id) const {
    for (const TouchPoint& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void InputState::set_axis(std::string_view name, float value) {
    // Looking up first means a std::string is built only for a new name.
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool InputState::key(std::string_view name) const { return held_.contains(name); }
bool InputState::key_down(std::string_view name) const { return down_.contains(name); }
bool InputState::key_up(std::string_view name) const { return up_.contains(name); }

float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    // An axis that was never set reads as 0.
    return it == axes_.end() ? 0.0f : it->second;
}

static const InputState& in() { return Runtime::current().input(); }

bool Input::get_key(std::string_view name) { return in().key(name); }
bool Input::get_key_down(std::string_view name) { return in().key_down(name); }
bool Input::get_key_up(std::string_view name) { return in().key_up(name); }
bool Input::back_key_down() { return in().back_down(); }
Vec2 Input::pointer_position() { return in().pointer_position(); }
bool Input::pointer_held() { return in().pointer_held(); }
bool Input::pointer_down() { return in().pointer_down(); }
bool Input::pointer_up() { return in().pointer_up(); }
Vec2 Input::wheel() { return in().wheel(); }
float Input::axis(std::string_view name) { return in().axis(name); }
const std::vector<TouchPoint>& Input::touches() { return in().touches(); }
InputDevice Input::device() { return in().device(); }

}  // namespace eng
