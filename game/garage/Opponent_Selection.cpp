#include "game/garage/Opponent_Selection.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/services.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(Opponent_Selection) {
    REG_FIELD(selectedOpponent);
    REG_FIELD(lastSprite);
}

void Opponent_Selection::start() {
    if (selectedOpponent.empty()) {
        eng::Log::error("Opponent_Selection on '" + game_object().path() + "': no pictures in selectedOpponent");
        return;
    }
    // The upper bound leaves out the last picture, as the design has it; one picture gives 0.
    const int index = eng::Random::range(0, int(selectedOpponent.size()) - 1);
    lastSprite->set_sprite(selectedOpponent[std::size_t(index)]);
    lastSprite->set_native_size();
}
