/*
 * Registers the two progress fractions that checkpoints write.
 */
#include "game/gameplay/Distance_Covered_Script.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(Distance_Covered_Script) {
    REG_FIELD(Player_distance);
    REG_FIELD(Enemy_distance);
}
