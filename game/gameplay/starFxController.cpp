/*
 * Runs a countdown in unscaled time. on_enable hides the stars and rearms it, and each time it
 * runs out, update lights the next star or, once `ea` are lit, sets isEnd and does nothing more
 * until the next enable.
 */
#include "game/gameplay/starFxController.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(starFxController) {
    REG_FIELD(starFX);
    REG_FIELD(ea);
    REG_FIELD(currentEa);
    REG_FIELD(delay);
    REG_FIELD(currentDelay);
    REG_FIELD(isEnd);
}

namespace {
constexpr int shown_stars = 3;
}

void starFxController::on_enable() {
    for (int i = 0; i < shown_stars && i < int(starFX.size()); ++i) starFX[i]->set_active(false);
    currentEa = 0;
    isEnd = false;
    currentDelay = delay;
}

void starFxController::update() {
    if (isEnd) return;
    currentDelay -= eng::Time::unscaled_delta_time();
    if (currentDelay > 0) return;
    currentDelay = delay;
    // Tested before lighting, so the end takes a delay of its own: with `ea` 2 and `delay` 0.5,
    // stars light at about 0.5 s and 1 s, and isEnd follows at about 1.5 s.
    if (currentEa == ea) {
        isEnd = true;
        currentEa = 0;
        return;
    }
    if (currentEa < 0 || currentEa >= shown_stars || currentEa >= int(starFX.size())) {
        // More stars asked for than the dialog has: stop at what there is.
        eng::Log::warning("starFxController: no star object " + std::to_string(currentEa) + " for " +
                          std::to_string(ea) + " stars");
        isEnd = true;
        currentEa = 0;
        return;
    }
    starFX[currentEa]->set_active(true);
    ++currentEa;
}
