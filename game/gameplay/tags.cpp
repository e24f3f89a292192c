/*
 * Changes the time scale and the physics step together; normal_speed sets both to fixed values,
 * whatever slow_motion left behind.
 */
#include "game/gameplay/tags.hpp"

#include "engine/core/time.hpp"
#include "game/gameplay/race_rules.hpp"

namespace gameplay {

void slow_motion(float scale) {
    eng::Time::set_time_scale(scale);
    eng::Time::set_fixed_delta_time(eng::Time::fixed_delta_time() * scale);
}

void normal_speed() {
    eng::Time::set_time_scale(1);
    eng::Time::set_fixed_delta_time(race::physics_step);
}

}  // namespace gameplay
