/*
 * Turns crossings of the line into a placing and then into an ending. The trigger handler writes
 * the outcome into the shared gameplay handler and starts a completion or a fail routine, which
 * waits and then opens the matching dialog there. In the opponent race `once` lets only the first
 * crossing decide rank_first; in the time race it is the rival's crossing that sets it, along with
 * beat_player.
 */
#include "game/gameplay/Game_Finish_Line_Script.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/tags.hpp"
#include "kits/vehicle/vehicle_camera.hpp"

ENG_REGISTER(Game_Finish_Line_Script) {
    REG_FIELD(rcccamera);
    REG_FIELD(once);
    REG_OPTIONAL(banner);
}

void Game_Finish_Line_Script::on_trigger_enter(eng::Collider& other) {
    auto& gsh = *Vexo_Gameplay_Script_Handler::gsh;
    const bool opponent_race = stored::opponent_race();
    if (gameplay::tagged(other, "Player")) {
        if (opponent_race) {
            // A rival that came first has already set `once` and cleared rank_first, so the player
            // still completes the level but keeps second place.
            if (!once) {
                gsh.rank_first = true;
                once = true;
            }
            // Every tagged collider starts its own sequence; the dialog latches.
            start_routine(LevelCompleteDelay());
        } else if (gsh.beat_player) {
            gsh.secondposToFail = true;
            start_routine(LevelFailDelay());
        } else {
            start_routine(LevelCompleteDelay());
        }
    }
    if (gameplay::tagged(other, "Enemy") && !once) {
        if (opponent_race)
            gsh.rank_first = false;
        else
            gsh.beat_player = true;
        once = true;
    }
}

eng::Routine Game_Finish_Line_Script::LevelCompleteDelay() {
    // Comes before the first wait, so the banner is up ahead of the slow motion. Further sequences
    // from other colliders are absorbed by its own shown flag.
    if (banner) banner->ShowBanner();
    Vexo_Gameplay_Script_Handler::gsh->winanimationCall();
    Vexo_Gameplay_Script_Handler::gsh->RccControlsDeActive();
    if (auto* camera = rcccamera->get_component<eng::VehicleCamera>())
        camera->set_mode(int(eng::CameraMode::cinematic));
    else
        eng::Log::warning("Game_Finish_Line_Script: no VehicleCamera on '" + rcccamera->path() + "'");
    co_await eng::seconds(0.1);
    gameplay::slow_motion(0.5f);
    co_await eng::seconds(0.7);
    // The bike turns kinematic while slow motion still runs, 0.7 after it began and 0.5 before
    // normal speed returns.
    Vexo_Gameplay_Script_Handler::gsh->make_player_kinematic();
    co_await eng::seconds(0.5);
    gameplay::normal_speed();
    co_await eng::seconds(6);
    if (stored::opponent_race())
        Vexo_Gameplay_Script_Handler::gsh->level_complete_dailoug_Multiple();
    else
        Vexo_Gameplay_Script_Handler::gsh->level_complete_dailoug();
}

eng::Routine Game_Finish_Line_Script::LevelFailDelay() {
    co_await eng::seconds(1);
    Vexo_Gameplay_Script_Handler::gsh->level_fail_dailoug();
}
