#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/services.hpp"
#include "engine/data/instantiate.hpp"
#include "engine/data/registry.hpp"
#include "engine/scene/camera.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/wiring.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

ENG_REGISTER(Vexo_Level_View_Model_Handler) {
    REG_FIELD(objectiveText);
    REG_FIELD(secObjective);
    REG_FIELD(containsCutScene);
    REG_FIELD(rccCam);
    REG_FIELD(spawnPos);
    REG_FIELD(spawnPos_opponent);
    REG_FIELD(opponentPlayer);
    REG_FIELD(opponentPlayer_health);
    REG_FIELD(path);
    REG_FIELD(civilians);
    REG_FIELD(civilianspawnPoints);
    REG_METHOD(BusActive);
    REG_METHOD(cutSceneInitilized);
}

namespace {

constexpr const char* self_name = "Vexo_Level_View_Model_Handler";

eng::VehicleController* controller_of(const eng::Ref<eng::GameObject>& vehicle) {
    return vehicle ? vehicle->get_component<eng::VehicleController>() : nullptr;
}

void place_at(eng::GameObject& object, const eng::Ref<eng::GameObject>& spot, const char* field) {
    if (!spot) return gameplay::missing(self_name, field);
    object.transform().set_position_and_rotation(spot->transform().position(), spot->transform().rotation());
}

}  // namespace

void Vexo_Level_View_Model_Handler::awake() { place_civilians(); }

void Vexo_Level_View_Model_Handler::start() { BusActive(); }

void Vexo_Level_View_Model_Handler::place_civilians() {
    if (civilianspawnPoints.empty()) return;
    if (civilians.empty()) {
        eng::Log::warning(game_object().path() + ": civilian spawn points but no civilian templates; none placed");
        return;
    }
    for (auto& point : civilianspawnPoints) {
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
    Vexo_Gameplay_Script_Handler* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    if (gsh && gsh->Player) {
        gsh->Player->set_active(true);
        place_at(*gsh->Player, spawnPos, "spawnPos");
    } else {
        eng::Log::warning(std::string(self_name) + ": no player vehicle to place");
    }
    const bool opponent_race = stored::mode() != 0;
    gameplay::set_active(path, true, self_name, "path");
    if (opponentPlayer) place_at(*opponentPlayer, spawnPos_opponent, "spawnPos_opponent");
    tune_opponent(opponent_race);
    gameplay::set_active(opponentPlayer, true, self_name, "opponentPlayer");
    gameplay::set_active(rccCam, true, self_name, "rccCam");
    if (auto* cam = rccCam ? rccCam->get_component<eng::VehicleCamera>() : nullptr)
        cam->set_target(gsh ? gsh->Player.get() : nullptr);
    else if (rccCam)
        eng::Log::warning(std::string(self_name) + ": no VehicleCamera on '" + rccCam->path() + "'");
    // The opponent waits for the countdown like the player does.
    if (auto* vc = controller_of(opponentPlayer)) vc->set_can_drive(false);
    adapt_to_memory();
}

void Vexo_Level_View_Model_Handler::tune_opponent(bool opponent_race) {
    int difficulty = opponent_race ? 0 : stored::difficulty();
    gameplay::set_active(opponentPlayer_health, !opponent_race, self_name, "opponentPlayer_health");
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

void Vexo_Level_View_Model_Handler::adapt_to_memory() {
    const bool rich = eng::SystemInfo::system_memory_size() > rich_memory_mb;
    Vexo_Gameplay_Script_Handler* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    if (auto* vc = gsh ? controller_of(gsh->Player) : nullptr) vc->simulate_damage = rich;
    if (auto* vc = controller_of(opponentPlayer)) vc->simulate_damage = rich;
    eng::GameObject* pivot = rccCam ? rccCam->child(0) : nullptr;
    eng::GameObject* eye = pivot ? pivot->child(0) : nullptr;
    auto* camera = eye ? eye->get_component<eng::Camera>() : nullptr;
    if (!camera) {
        if (rccCam) eng::Log::warning(rccCam->path() + ": no Camera on the first child of its first child");
        return;
    }
    camera->far_clip = rich ? far_clip_rich : far_clip_poor;
}

void Vexo_Level_View_Model_Handler::cutSceneInitilized() {
    Vexo_Gameplay_Script_Handler* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    if (!gsh) return eng::Log::warning(std::string(self_name) + ": cutSceneInitilized without a gameplay controller");
    gsh->start_routine(cutSceneInitilized_steps(gsh));
}

eng::Routine Vexo_Level_View_Model_Handler::cutSceneInitilized_steps(Vexo_Gameplay_Script_Handler* controller) {
    co_await eng::seconds(4);
    controller->initializeObjective_Text();
}
