#include "engine/core/input.hpp"

#include "engine/core/runtime.hpp"

namespace eng {

void InputState::begin_frame() {
    down_.clear();
    up_.clear();
    pointer_down_ = pointer_up_ = false;
    back_down_ = false;
    wheel_ = {};
}

void InputState::set_key(std::string_view name, bool down) {
    bool held = held_.contains(name);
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
    if (held && !pointer_held_) pointer_down_ = true;
    if (!held && pointer_held_) pointer_up_ = true;
    pointer_held_ = held;
}

void InputState::set_axis(std::string_view name, float value) {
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

}  // namespace eng
