#include "game/gameplay/Distance_Calculate_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/image.hpp"
#include "game/gameplay/Distance_Covered_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/wiring.hpp"

ENG_REGISTER(Distance_Calculate_Script) {
    REG_FIELD(percentage_complete);
    REG_FIELD(playericon);
    REG_FIELD(enemyicon);
}

namespace {

constexpr const char* self_name = "Distance_Calculate_Script";

Distance_Covered_Script* record_of(eng::Collider& collider) {
    eng::GameObject* up = collider.game_object().parent();
    up = up ? up->parent() : nullptr;
    Distance_Covered_Script* record = up ? up->get_component<Distance_Covered_Script>() : nullptr;
    if (!record)
        eng::Log::warning(std::string(self_name) + ": no Distance_Covered_Script two levels above '" +
                          collider.game_object().path() + "'");
    return record;
}

void fill(const eng::Ref<eng::Image>& bar, float amount, const char* field) {
    if (bar)
        bar->set_fill_amount(amount);
    else
        gameplay::missing("Vexo_Gameplay_Script_Handler", field);
}

}  // namespace

void Distance_Calculate_Script::on_trigger_enter(eng::Collider& other) {
    Vexo_Gameplay_Script_Handler* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    const float p = percentage_complete;
    if (other.game_object().compare_tag("Player")) {
        if (auto* record = record_of(other)) record->Player_distance = p;
        if (gsh) fill(gsh->player_DistanceFiller, p, "player_DistanceFiller");
        if (playericon)
            playericon->transform().set_local_position({playerStartX + stripLength * p, playerStartY, 0});
        else
            gameplay::missing(self_name, "playericon");
    }
    if (other.game_object().compare_tag("Enemy")) {
        if (auto* record = record_of(other)) record->Enemy_distance = p;
        if (gsh) fill(gsh->enemy_DistanceFiller, p, "enemy_DistanceFiller");
        if (enemyicon)
            enemyicon->transform().set_local_position({enemyStartX + stripLength * p, enemyStartY, 0});
        else
            gameplay::missing(self_name, "enemyicon");
    }
}
