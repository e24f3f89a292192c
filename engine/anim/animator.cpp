/*
 * Stores every parameter as a float tagged with its kind. The typed setters go through set(),
 * which creates a parameter on first use, refuses a change of kind and appends to the history. The
 * typed getters go through get(), which ignores the kind and reads an unknown name as 0. Clearing
 * a trigger bypasses set(), so the history shows triggers being raised but not cleared.
 */
#include "engine/anim/animator.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(Animator) {
    REG_FIELD(controller);
    REG_FIELD(speed);
}

namespace {
const char* kind_name(Animator::Kind k) {
    switch (k) {
        case Animator::Kind::bool_: return "a bool";
        case Animator::Kind::int_: return "an integer";
        case Animator::Kind::float_: return "a float";
        case Animator::Kind::trigger: return "a trigger";
    }
    return "?";
}
}  // namespace

void Animator::set(std::string_view name, Kind kind, float value) {
    if (name.empty()) {
        Log::warning("Animator '" + game_object().path() + "': a parameter needs a name");
        return;
    }
    auto it = params_.find(name);
    // A new parameter starts at 0, so without this flag a first set_bool(name, false) would look
    // unchanged and leave no history entry.
    bool created = it == params_.end();
    if (created) {
        it = params_.emplace(std::string(name), Parameter{kind, 0}).first;
    } else if (it->second.kind != kind) {
        // A parameter keeps the kind it was first set with, as a controller asset would fix it.
        Log::warning("Animator '" + game_object().path() + "': '" + std::string(name) + "' is " +
                     kind_name(it->second.kind) + ", not " + kind_name(kind));
        return;
    }
    // Scripts set the same value every frame; only real changes go in the history.
    if (!created && it->second.value == value && kind != Kind::trigger) return;
    it->second.value = value;
    // At 512 entries the oldest 256 go together, so the rest are shifted down once per 256 changes
    // instead of at each one.
    if (changes_.size() >= history_limit) changes_.erase(changes_.begin(), changes_.begin() + history_limit / 2);
    changes_.push_back({std::string(name), kind, value, Time::frame_count()});
}

float Animator::get(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second.value;
}

void Animator::set_bool(std::string_view name, bool value) { set(name, Kind::bool_, value ? 1.0f : 0.0f); }
bool Animator::get_bool(std::string_view name) const { return get(name) != 0; }

void Animator::set_integer(std::string_view name, int value) { set(name, Kind::int_, float(value)); }
int Animator::get_integer(std::string_view name) const { return int(std::lround(get(name))); }

// Refused before set(), so the parameter is not even created; a stored NaN never equals itself and
// would be logged as a change on every call.
void Animator::set_float(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Log::warning("Animator '" + game_object().path() + "': '" + std::string(name) + "' ignored a non-finite value");
        return;
    }
    set(name, Kind::float_, value);
}
float Animator::get_float(std::string_view name) const { return get(name); }

void Animator::set_trigger(std::string_view name) { set(name, Kind::trigger, 1.0f); }
void Animator::reset_trigger(std::string_view name) {
    if (auto it = params_.find(name); it != params_.end() && it->second.kind == Kind::trigger) it->second.value = 0;
}
bool Animator::get_trigger(std::string_view name) const { return get(name) != 0; }
// Reads before clearing, so one raise is reported once. A parameter of another kind keeps its
// value.
bool Animator::consume_trigger(std::string_view name) {
    bool was = get_trigger(name);
    reset_trigger(name);
    return was;
}

std::vector<float> Animator::history(std::string_view name) const {
    std::vector<float> out;
    for (auto& c : changes_)
        if (c.name == name) out.push_back(c.value);
    return out;
}

}  // namespace eng
