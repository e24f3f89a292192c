/*
 * Decides once, at start, whether a figure cheers, and passes the result to its animator; a figure
 * without an animator is logged and left alone.
 */
#include "game/scenery/civilianAnimationControllerScript.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/services.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(civilianAnimationControllerScript) {}

void civilianAnimationControllerScript::start() {
    auto* animator = get_component<eng::Animator>();
    if (!animator) {
        eng::Log::warning("civilianAnimationControllerScript on '" + game_object().path() + "': no Animator");
        return;
    }
    animator->set_bool("cheering", eng::Random::value() > 0.5f);
}
