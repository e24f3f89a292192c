#include "game/gameplay/Vexo_Player_Hit_Script.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/format.hpp"
#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/CharacterControllerBikeScript.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/tags.hpp"
#include "game/gameplay/wiring.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

ENG_REGISTER(Vexo_Player_Hit_Script) { REG_FIELD(damageRate); }

namespace {
constexpr const char* self_name = "Vexo_Player_Hit_Script";
using GSH = Vexo_Gameplay_Script_Handler;

std::string speed_text(float speed) {
    std::ostringstream out;
    out << speed;
    return out.str();
}

// Child 4 of the player vehicle is its wreck effect.
void show_wreck(bool shown) {
    GSH* gsh = GSH::gsh.get();
    eng::GameObject* player = gsh ? gsh->Player.get() : nullptr;
    if (!player || int(player->children().size()) <= Vexo_Player_Hit_Script::wreck_effect_child)
        return eng::Log::warning(std::string(self_name) + ": the player vehicle has no wreck effect (child 4)");
    player->children()[Vexo_Player_Hit_Script::wreck_effect_child]->set_active(shown);
}

void make_kinematic() {
    GSH* gsh = GSH::gsh.get();
    gameplay::set_kinematic(gsh ? gsh->Player.get() : nullptr, self_name);
}
}  // namespace

void Vexo_Player_Hit_Script::on_collision_enter(const eng::Collision& collision) {
    GSH* gsh = GSH::gsh.get();
    if (!gsh) return eng::Log::warning(std::string(self_name) + ": contact without a gameplay controller");
    if (gsh->isRemoveDamage) return;
    auto* vehicle = get_component<eng::VehicleController>();
    const float speed = vehicle ? vehicle->speed : 0.0f;
    eng::Log::info("Hit car speed === " + std::string(gameplay::tag_of(collision)));
    eng::Log::info("Hit car speed === " + speed_text(speed));
    gsh->hit_hurdle = true;
    if (!gameplay::tagged(collision, "TrafficCar") && !gameplay::tagged(collision, "hurdle")) return;
    eng::Image* bar = gsh->healthFiller.get();
    if (!bar) return gameplay::missing(self_name, "healthFiller (on the gameplay controller)");
    // Judged on the fill before this contact's damage.
    if (bar->fill_amount <= red_at) bar->color = eng::Color{1, 0, 0, 1};
    auto* rider = get_component<CharacterControllerBikeScript>();
    if (rider)
        rider->TrafficCarHitSound();
    else
        gameplay::missing(self_name, "CharacterControllerBikeScript");
    if (speed > crash_speed) {
        eng::Log::info("Hit car speed === " + speed_text(speed));
        gsh->PlayerHitOverSpeeding();
    }
    bar->fill_amount = std::clamp(bar->fill_amount - damageRate, 0.0f, 1.0f);
    if (bar->fill_amount > 0) return;
    if (rider) rider->crashed(true);
    if (stored::mode() != 0)
        start_routine(VehicleDestroyedEffect(this));
    else
        start_routine(WatchVideoActive(this));
}

eng::Routine Vexo_Player_Hit_Script::VehicleDestroyedEffect(Vexo_Player_Hit_Script*) {
    if (GSH* gsh = GSH::gsh.get()) gsh->timeoverToFail = false;
    show_wreck(true);
    gameplay::slow_motion(0.8f);
    co_await eng::seconds(0.3);
    make_kinematic();
    co_await eng::seconds(0.6);
    gameplay::normal_speed();
    co_await eng::seconds(1);
    show_wreck(false);
    if (GSH* gsh = GSH::gsh.get()) gsh->level_fail_dailoug();
}

eng::Routine Vexo_Player_Hit_Script::WatchVideoActive(Vexo_Player_Hit_Script*) {
    gameplay::slow_motion(0.8f);
    show_wreck(true);
    co_await eng::seconds(0.6);
    make_kinematic();
    co_await eng::seconds(1);
    gameplay::normal_speed();
    if (GSH* gsh = GSH::gsh.get()) {
        if (gsh->isRewardedVideo_hit) {
            gsh->timeoverToFail = false;
            gsh->level_fail_dailoug();
        } else {
            gsh->RccControlsDeActive();
            gameplay::set_active(gsh->RewardedVideoDialogue, true, self_name, "RewardedVideoDialogue");
        }
    }
    show_wreck(false);
}
