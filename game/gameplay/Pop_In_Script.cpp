/*
 * Animates an object's scale from an enlarged or reduced start back to its placed size. Each
 * enable rewinds the age and jumps to the starting scale, and update then advances along the curve
 * until the duration is spent.
 */
#include "game/gameplay/Pop_In_Script.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(Pop_In_Script) {
    REG_FIELD(from_scale);
    REG_FIELD(seconds);
}

// Saved here and not in on_enable, which overwrites the scale and would compound it at every
// showing.
void Pop_In_Script::awake() { placed_ = transform().local_scale(); }

void Pop_In_Script::on_enable() {
    age_ = 0;
    transform().set_local_scale(placed_ * from_scale);
}

void Pop_In_Script::update() {
    if (age_ >= seconds) return;
    age_ += eng::Time::unscaled_delta_time();
    float t = seconds > 0 ? std::clamp(age_ / seconds, 0.0f, 1.0f) : 1.0f;
    // Eases out: fast at first, landing softly.
    float ease = 1 - (1 - t) * (1 - t);
    // With from_scale 1.6, halfway through t is 0.5, ease is 0.75 and the factor is 1.15.
    transform().set_local_scale(placed_ * (from_scale + (1 - from_scale) * ease));
}
