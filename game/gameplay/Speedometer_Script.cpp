/*
 * Each update settles whether the panel shows, reads the speed of the handler's current Player,
 * and refreshes the number and the bar. The panel test comes first, so a hidden readout does no
 * further work. A missing handler, bike or vehicle controller counts as speed 0.
 */
#include "game/gameplay/Speedometer_Script.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

ENG_REGISTER(Speedometer_Script) {
    REG_FIELD(speedText);
    REG_OPTIONAL(speedFill);
    REG_OPTIONAL(panel);
    REG_OPTIONAL(hideWhile);
    REG_FIELD(shownSpeed);
}

// The cap is applied before rounding: 87.6 reads 88, 1200 reads 999, and a NaN or infinite speed
// reads 0.
int Speedometer_Script::readout(float kmh) {
    if (!std::isfinite(kmh) || kmh <= 0) return 0;
    return int(std::lround(std::min(kmh, 999.0f)));
}

void Speedometer_Script::update() {
    if (panel) {
        bool show = !(hideWhile && hideWhile->active_in_hierarchy());
        if (panel->active_self() != show) panel->set_active(show);
        if (!show) return;
    }
    auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    eng::GameObject* bike = gsh ? gsh->Player.get() : nullptr;
    auto* vc = bike ? bike->get_component<eng::VehicleController>() : nullptr;
    float kmh = vc ? vc->speed : 0.0f;
    int shown = readout(kmh);
    // Redrawn only when the number changes: text layout is not free.
    if (shown != shownSpeed || speedText->text.empty()) {
        shownSpeed = shown;
        speedText->set_text(std::to_string(shown));
    }
    // The max_speed test keeps the division valid. At 60 with a top speed of 120 the bar is half
    // full; without a controller it keeps its last fill.
    if (speedFill && vc && vc->max_speed > 0) speedFill->set_fill_amount(std::clamp(kmh / vc->max_speed, 0.0f, 1.0f));
}
