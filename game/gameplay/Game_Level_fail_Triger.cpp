/*
 * Fails the level through the shared gameplay handler when a collider tagged Player enters; other
 * colliders are ignored.
 */
#include "game/gameplay/Game_Level_fail_Triger.hpp"

#include "engine/data/registry.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/tags.hpp"

ENG_REGISTER(Game_Level_fail_Triger) {}

void Game_Level_fail_Triger::on_trigger_enter(eng::Collider& other) {
    if (!gameplay::tagged(other, "Player")) return;
    Vexo_Gameplay_Script_Handler::gsh->level_fail_dailoug();
}
