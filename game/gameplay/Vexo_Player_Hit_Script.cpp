#include "game/gameplay/Vexo_Player_Hit_Script.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/CharacterControllerBikeScript.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/tags.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

ENG_REGISTER(Vexo_Player_Hit_Script) { REG_FIELD(damageRate); }

namespace {
using GSH = Vexo_Gameplay_Script_Handler;

std::string speed_text(float speed) {
    std::ostringstream out;
    out << speed;
    return out.str();
}

// Child 4 of the player vehicle is its wreck effect.
void show_wreck(bool shown) {
    eng::GameObject* player = GSH::gsh->Player.get();
    if (!player || int(player->children().size()) <= Vexo_Player_Hit_Script::wreck_effect_child)
        return eng::Log::warning("Vexo_Player_Hit_Script: the player vehicle has no wreck effect (child 4)");
    player->children()[Vexo_Player_Hit_Script::wreck_effect_child]->set_active(shown);
}
}  // namespace

// Float steps leave crumbs: five contacts of 0.2 leave 3e-08, a bar that reads empty
// but does not wreck. What is left below `empty_below` cannot be seen on the bar and
// is not health: the contact that leaves it empties the bar.
float Vexo_Player_Hit_Script::health_after(float fill, float rate) {
    const float left = std::clamp(fill - rate, 0.0f, 1.0f);
    return left < empty_below ? 0.0f : left;
}

void Vexo_Player_Hit_Script::on_collision_enter(const eng::Collision& collision) {
    GSH& gsh = *GSH::gsh;
    if (gsh.isRemoveDamage) return;
    auto* vehicle = get_component<eng::VehicleController>();
    const float speed = vehicle ? vehicle->speed : 0.0f;
    eng::Log::info("Hit car speed === " + std::string(gameplay::tag_of(collision)));
    eng::Log::info("Hit car speed === " + speed_text(speed));
    gsh.hit_hurdle = true;
    if (!gameplay::tagged(collision, "TrafficCar") && !gameplay::tagged(collision, "hurdle")) return;
    // Behind a result dialog the race is over: a car rolling into the stopped bike
    // must not start a wreck's slow motion and undo the dialog's time scale.
    if (gsh.level_complete_or_fail_event) return;
    eng::Image& bar = *gsh.healthFiller;
    // Judged on the fill before this contact's damage.
    if (bar.fill_amount <= red_at) bar.color = eng::Color{1, 0, 0, 1};
    auto* rider = get_component<CharacterControllerBikeScript>();
    if (rider)
        rider->TrafficCarHitSound();
    else
        eng::Log::warning("Vexo_Player_Hit_Script: no CharacterControllerBikeScript on the vehicle");
    if (speed > crash_speed) {
        eng::Log::info("Hit car speed === " + speed_text(speed));
        gsh.PlayerHitOverSpeeding();
    }
    bar.fill_amount = health_after(bar.fill_amount, damageRate);
    if (bar.fill_amount > 0) return;
    if (rider) rider->crashed(true);
    if (stored::opponent_race())
        start_routine(VehicleDestroyedEffect());
    else
        start_routine(WatchVideoActive());
}

eng::Routine Vexo_Player_Hit_Script::VehicleDestroyedEffect() {
    GSH::gsh->timeoverToFail = false;
    show_wreck(true);
    gameplay::slow_motion(0.8f);
    co_await eng::seconds(0.3);
    GSH::gsh->make_player_kinematic();
    co_await eng::seconds(0.6);
    gameplay::normal_speed();
    co_await eng::seconds(1);
    show_wreck(false);
    GSH::gsh->level_fail_dailoug();
}

eng::Routine Vexo_Player_Hit_Script::WatchVideoActive() {
    gameplay::slow_motion(0.8f);
    show_wreck(true);
    co_await eng::seconds(0.6);
    GSH::gsh->make_player_kinematic();
    co_await eng::seconds(1);
    gameplay::normal_speed();
    GSH& gsh = *GSH::gsh;
    if (gsh.isRewardedVideo_hit) {
        gsh.timeoverToFail = false;
        gsh.level_fail_dailoug();
    } else if (!gsh.level_complete_or_fail_event) {  // no offer over a result decided meanwhile
        gsh.RccControlsDeActive();
        gsh.RewardedVideoDialogue->set_active(true);
    }
    show_wreck(false);
}
