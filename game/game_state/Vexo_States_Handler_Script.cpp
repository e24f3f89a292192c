/*
 * Registers the four bar values of a vehicle with the engine.
 */
#include "game/game_state/Vexo_States_Handler_Script.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(Vexo_States_Handler_Script) {
    REG_FIELD(sterngth);
    REG_FIELD(speed);
    REG_FIELD(handling);
    REG_FIELD(accelaration);
}
