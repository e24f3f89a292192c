#include "game/startup/LoadingSpinner.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/image.hpp"

ENG_REGISTER(LoadingSpinner) { REG_FIELD(period); }

void LoadingSpinner::update() {
    eng::Image* arc = get_component<eng::Image>();
    if (!arc || !(period > 0)) return;
    elapsed_ += eng::Time::unscaled_delta_time();
    double t = std::fmod(elapsed_ / period, 1.0);
    // Grow clockwise, then let the tail chase the head round to the top.
    arc->fill_method = eng::FillMethod::radial360;
    arc->fill_origin = 2;
    arc->fill_clockwise = t < 0.5;
    arc->set_fill_amount(float(t < 0.5 ? t * 2 : (1 - t) * 2));
}
