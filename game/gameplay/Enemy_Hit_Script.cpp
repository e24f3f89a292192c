/*
 * Shortens the opponent's health bar on each collision with the player while the stored mode is 0.
 * Once the bar is empty, a delayed routine asks the gameplay handler to complete the level.
 */
#include "game/gameplay/Enemy_Hit_Script.hpp"

#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/tags.hpp"

ENG_REGISTER(Enemy_Hit_Script) {
    REG_FIELD(enemy_damageRate);
    REG_FIELD(health);
    REG_FIELD(zScele);
}

void Enemy_Hit_Script::on_collision_enter(const eng::Collision& collision) {
    if (!gameplay::tagged(collision, "Player")) return;
    if (stored::opponent_race()) return;
    eng::Vec3 scale = health->transform().local_scale();
    // No floor: later rams push the bar below zero and each starts another delay.
    zScele = scale.z - enemy_damageRate;
    health->transform().set_local_scale({scale.x, scale.y, zScele});
    // With a rate of 0.1, a z scale of 0.25 goes to 0.15, 0.05 and -0.05, so the third ram starts
    // the delay.
    if (zScele <= 0) start_routine(DelayLevelComplete());
}

eng::Routine Enemy_Hit_Script::DelayLevelComplete() {
    co_await eng::seconds(2);
    Vexo_Gameplay_Script_Handler::gsh->level_complete_dailoug();
}
