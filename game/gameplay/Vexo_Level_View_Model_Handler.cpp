/*
 * Puts a level's actors in place and tunes them to the stored settings and the device's memory.
 * Civilians are copied in as the level awakes; at start the player, the path, the opponent and the
 * camera follow, in that order. The player vehicle comes from the gameplay controller through
 * `gsh`, so the controller must exist and have chosen its vehicle before start runs.
 */
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/services.hpp"
#include "engine/data/instantiate.hpp"
#include "engine/data/registry.hpp"
#include "engine/scene/camera.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

// The code uses spawnPos, path and rccCam without testing them, so a level has to supply them.
// spawnPos_opponent is optional only as long as opponentPlayer is empty too.
ENG_REGISTER(Vexo_Level_View_Model_Handler) {
    REG_FIELD(objectiveText);
    REG_FIELD(secObjective);
    REG_FIELD(containsCutScene);
    REG_FIELD(rccCam);
    REG_FIELD(spawnPos);
    // A level may have no opponent.
    REG_OPTIONAL(spawnPos_opponent);
    REG_OPTIONAL(opponentPlayer);
    REG_OPTIONAL(opponentPlayer_health);
    REG_FIELD(path);
    // A level may have no civilians.
    REG_OPTIONAL(civilians);
    REG_OPTIONAL(civilianspawnPoints);
    REG_METHOD(BusActive);
    REG_METHOD(cutSceneInitilized);
}

namespace {

// Null stands both for an empty reference and for a vehicle without the component, so callers need
// a single test.
eng::VehicleController* controller_of(const eng::Ref<eng::GameObject>& vehicle) {
    return vehicle ? vehicle->get_component<eng::VehicleController>() : nullptr;
}

void place_at(eng::GameObject& object, const eng::Ref<eng::GameObject>& spot) {
    object.transform().set_position_and_rotation(spot->transform().position(), spot->transform().rotation());
}

}  // namespace

// Civilians need only the level's own data, so they need not wait for the controller as BusActive
// does.
void Vexo_Level_View_Model_Handler::awake() { place_civilians(); }

void Vexo_Level_View_Model_Handler::start() { BusActive(); }

void Vexo_Level_View_Model_Handler::place_civilians() {
    if (civilianspawnPoints.empty()) return;
    // Must come before the draw below, which would have no valid index to return for an empty
    // list.
    if (civilians.empty()) {
        eng::Log::warning(game_object().path() + ": civilian spawn points but no civilian templates; none placed");
        return;
    }
    for (auto& point : civilianspawnPoints) {
        // Each point draws on its own, so a template can appear several times or not at all; with
        // three templates k is 0, 1 or 2. A point that draws an empty template stays empty, with
        // no second draw.
        int k = eng::Random::range(0, int(civilians.size()));
        if (!point || !civilians[k]) {
            eng::Log::warning(game_object().path() + ": an empty civilian spawn point or template is skipped");
            continue;
        }
        eng::GameObject* copy =
            eng::instantiate(*civilians[k], point->transform().position(), point->transform().rotation());
        copy->set_active(true);
    }
}

void Vexo_Level_View_Model_Handler::BusActive() {
    auto& gsh = *Vexo_Gameplay_Script_Handler::gsh;
    // The scene may have no vehicle to ride (an empty VehicleNo, already reported).
    if (gsh.Player) {
        gsh.Player->set_active(true);
        place_at(*gsh.Player, spawnPos);
    } else {
        eng::Log::warning("Vexo_Level_View_Model_Handler: no player vehicle to place");
    }
    const bool opponent_race = stored::opponent_race();
    path->set_active(true);
    if (opponentPlayer) place_at(*opponentPlayer, spawnPos_opponent);
    // Tuned while still to be activated, so the opponent comes up with its speed and torque
    // already set.
    tune_opponent(opponent_race);
    if (opponentPlayer) opponentPlayer->set_active(true);
    rccCam->set_active(true);
    if (auto* cam = rccCam->get_component<eng::VehicleCamera>())
        cam->set_target(gsh.Player.get());
    else
        eng::Log::warning("Vexo_Level_View_Model_Handler: no VehicleCamera on '" + rccCam->path() + "'");
    // The opponent waits for the countdown like the player does.
    if (auto* vc = controller_of(opponentPlayer)) vc->set_can_drive(false);
    adapt_to_memory();
}

// A race against the opponent takes row 0 of the tuning whatever difficulty is stored, and hides
// the opponent's health. Otherwise a stored 2 picks row 2, and a stored 3 changes nothing.
void Vexo_Level_View_Model_Handler::tune_opponent(bool opponent_race) {
    int difficulty = opponent_race ? 0 : stored::difficulty();
    if (opponentPlayer_health) opponentPlayer_health->set_active(!opponent_race);
    eng::VehicleController* vc = controller_of(opponentPlayer);
    if (!vc) {
        if (opponentPlayer) eng::Log::warning(opponentPlayer->path() + ": the opponent has no VehicleController");
        return;
    }
    // An unknown difficulty keeps the level's own tuning.
    if (difficulty < 0 || difficulty > 2) return;
    vc->max_speed = tuning_by_difficulty[difficulty].max_speed;
    vc->engine_torque = tuning_by_difficulty[difficulty].engine_torque;
}

// Memory exactly equal to rich_memory_mb counts as poor. Damage is set before the camera is looked
// up, so a missing camera costs only the clip distance.
void Vexo_Level_View_Model_Handler::adapt_to_memory() {
    const bool rich = eng::SystemInfo::system_memory_size() > rich_memory_mb;
    if (auto* vc = controller_of(Vexo_Gameplay_Script_Handler::gsh->Player)) vc->simulate_damage = rich;
    if (auto* vc = controller_of(opponentPlayer)) vc->simulate_damage = rich;
    eng::GameObject* pivot = rccCam->child(0);
    eng::GameObject* eye = pivot ? pivot->child(0) : nullptr;
    auto* camera = eye ? eye->get_component<eng::Camera>() : nullptr;
    if (!camera) return eng::Log::warning(rccCam->path() + ": no Camera on the first child of its first child");
    camera->far_clip = rich ? far_clip_rich : far_clip_poor;
}

// The routine runs on the controller, not on this level object, so it lasts as long as the
// controller stays active.
void Vexo_Level_View_Model_Handler::cutSceneInitilized() {
    auto& gsh = *Vexo_Gameplay_Script_Handler::gsh;
    gsh.start_routine(gsh.cutSceneInitilized_steps());
}
