#include "game/gameplay/Game_Finish_Line_Script.hpp"

#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/tags.hpp"
#include "game/gameplay/wiring.hpp"
#include "kits/vehicle/vehicle_camera.hpp"

ENG_REGISTER(Game_Finish_Line_Script) {
    REG_FIELD(rcccamera);
    REG_FIELD(once);
}

namespace {
constexpr const char* self_name = "Game_Finish_Line_Script";
using GSH = Vexo_Gameplay_Script_Handler;
}  // namespace

void Game_Finish_Line_Script::on_trigger_enter(eng::Collider& other) {
    GSH* gsh = GSH::gsh.get();
    if (!gsh) return eng::Log::warning(std::string(self_name) + ": crossing without a gameplay controller");
    const bool opponent_race = stored::mode() != 0;
    if (gameplay::tagged(other, "Player")) {
        if (opponent_race) {
            if (!once) {
                gsh->rank_first = true;
                once = true;
            }
            // Every tagged collider starts its own sequence; the dialog latches.
            start_routine(LevelCompleteDelay(this));
        } else if (gsh->beat_player) {
            gsh->secondposToFail = true;
            start_routine(LevelFailDelay(this));
        } else {
            start_routine(LevelCompleteDelay(this));
        }
    }
    if (gameplay::tagged(other, "Enemy") && !once) {
        if (opponent_race)
            gsh->rank_first = false;
        else
            gsh->beat_player = true;
        once = true;
    }
}

eng::Routine Game_Finish_Line_Script::LevelCompleteDelay(Game_Finish_Line_Script* self) {
    GSH* gsh = GSH::gsh.get();
    if (!gsh) co_return;
    gsh->winanimationCall();
    gsh->RccControlsDeActive();
    auto* camera = self->rcccamera ? self->rcccamera->get_component<eng::VehicleCamera>() : nullptr;
    if (camera)
        camera->set_mode(int(eng::CameraMode::cinematic));
    else
        gameplay::missing(self_name, "rcccamera");
    co_await eng::seconds(0.1);
    gameplay::slow_motion(0.5f);
    co_await eng::seconds(0.7);
    if ((gsh = GSH::gsh.get())) gameplay::set_kinematic(gsh->Player.get(), self_name);
    co_await eng::seconds(0.5);
    gameplay::normal_speed();
    co_await eng::seconds(6);
    if (!(gsh = GSH::gsh.get())) co_return;
    if (stored::mode() == 0)
        gsh->level_complete_dailoug();
    else
        gsh->level_complete_dailoug_Multiple();
}

eng::Routine Game_Finish_Line_Script::LevelFailDelay(Game_Finish_Line_Script*) {
    co_await eng::seconds(1);
    if (GSH* gsh = GSH::gsh.get()) gsh->level_fail_dailoug();
}
