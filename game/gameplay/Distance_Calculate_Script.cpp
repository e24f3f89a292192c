/*
 * Reports course progress when a tagged collider enters the checkpoint's trigger. The tag selects
 * the player's or the opponent's record field, bar and marker, and advance writes the same
 * fraction to all three.
 */
#include "game/gameplay/Distance_Calculate_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/image.hpp"
#include "game/gameplay/Distance_Covered_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"

ENG_REGISTER(Distance_Calculate_Script) {
    REG_FIELD(percentage_complete);
    REG_FIELD(playericon);
    REG_FIELD(enemyicon);
}

namespace {

// A missing parent at either level and a missing component give the same warning and nullptr.
// advance then skips the record but still moves the bar and marker.
Distance_Covered_Script* record_of(eng::Collider& collider) {
    eng::GameObject* up = collider.game_object().parent();
    up = up ? up->parent() : nullptr;
    Distance_Covered_Script* record = up ? up->get_component<Distance_Covered_Script>() : nullptr;
    if (!record)
        eng::Log::warning("Distance_Calculate_Script: no Distance_Covered_Script two levels above '" +
                          collider.game_object().path() + "'");
    return record;
}

}  // namespace

// One side's record, bar and marker to this point of the course.
void Distance_Calculate_Script::advance(eng::Collider& other, float Distance_Covered_Script::*record_field,
                                        const eng::Ref<eng::Image>& bar, const eng::Ref<eng::GameObject>& icon,
                                        eng::Vec2 icon_start) {
    // The fraction is assigned, not added, so entering a checkpoint with a lower value moves
    // progress back. With p = 0.5 the marker's x is -138 + 290 * 0.5 = 7, and with p = 1 it is
    // 152.
    const float p = percentage_complete;
    if (auto* record = record_of(other)) record->*record_field = p;
    bar->set_fill_amount(p);
    icon->transform().set_local_position({icon_start.x + stripLength * p, icon_start.y, 0});
}

// Needs gsh to be set, as it is dereferenced before the tags are tested. Colliders with neither
// tag change nothing.
void Distance_Calculate_Script::on_trigger_enter(eng::Collider& other) {
    auto& gsh = *Vexo_Gameplay_Script_Handler::gsh;
    if (other.game_object().compare_tag("Player"))
        advance(other, &Distance_Covered_Script::Player_distance, gsh.player_DistanceFiller, playericon,
                {playerStartX, playerStartY});
    if (other.game_object().compare_tag("Enemy"))
        advance(other, &Distance_Covered_Script::Enemy_distance, gsh.enemy_DistanceFiller, enemyicon,
                {enemyStartX, enemyStartY});
}
