#include "game/gameplay/tags.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace gameplay {

void slow_motion(float scale) {
    eng::Time::set_time_scale(scale);
    eng::Time::set_fixed_delta_time(eng::Time::fixed_delta_time() * scale);
}

void normal_speed() {
    eng::Time::set_time_scale(1);
    eng::Time::set_fixed_delta_time(0.02f);
}

void set_kinematic(eng::GameObject* vehicle, const char* owner) {
    auto* body = vehicle ? vehicle->get_component<eng::Rigidbody>() : nullptr;
    if (body)
        body->set_kinematic(true);
    else
        eng::Log::warning(std::string(owner) + ": no Rigidbody on the player vehicle");
}

}  // namespace gameplay
