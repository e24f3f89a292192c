// The gameplay controller's driving controls, objective dialog and per-frame checks.
#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"
#include "game/gameplay/wiring.hpp"
#include "kits/vehicle/driving_controls.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

using Self = Vexo_Gameplay_Script_Handler;

namespace {
constexpr const char* self_name = "Vexo_Gameplay_Script_Handler";
void click() {
    if (auto* sm = Vexo_Sound_Manager_Script::get()) sm->buttonClickSound();
}
}  // namespace

void Self::late_update() {
    if (eng::Input::back_key_down()) pause_game_play();
    if (level_complete_test) {
        level_complete_test = false;
        level_complete_dailoug();
    }
    if (level_fail_test) {
        level_fail_test = false;
        level_fail_dailoug();
    }
}

// ---- driving controls ----

void Self::RccControlsActive() { gameplay::set_active(rccControls, true, self_name, "rccControls"); }
void Self::RccControlsDeActive() { gameplay::set_active(rccControls, false, self_name, "rccControls"); }

eng::DrivingControls* Self::driving_controls() const {
    auto* dc = RccCanvas ? RccCanvas->get_component<eng::DrivingControls>() : nullptr;
    if (!dc) eng::Log::warning(std::string(self_name) + ": no DrivingControls on RccCanvas");
    return dc;
}

void Self::select_scheme(int scheme, bool show_steering, bool show_tilt) {
    click();
    if (auto* dc = driving_controls()) dc->set_control_scheme(scheme);
    gameplay::set_active(arrowButton, false, self_name, "arrowButton");
    gameplay::set_active(steeringButton, show_steering, self_name, "steeringButton");
    gameplay::set_active(tiltButton, show_tilt, self_name, "tiltButton");
}

// The steering selector goes back to the on-screen buttons, not the wheel: the
// visible selector only ever toggles between buttons and tilt.
void Self::ArrowsControlsActive() { select_scheme(0, false, true); }
void Self::TiltControlsActive() { select_scheme(1, true, false); }
void Self::SteeringControlsActive() { select_scheme(0, false, true); }

void Self::ChangeCameraButton() {
    click();
    if (auto* dc = driving_controls()) dc->switch_camera();
}

void Self::ResetCarButton() {
    click();
    auto* vc = Player ? Player->get_component<eng::VehicleController>() : nullptr;
    if (vc)
        vc->reset_vehicle();
    else
        eng::Log::warning(std::string(self_name) + ": ResetCarButton without a player VehicleController");
}

CharacterControllerBikeScript* Self::rider(const char* action) const {
    // Before the engine starts there is no rider to act on.
    if (!bikeAnimController) eng::Log::info(std::string(self_name) + ": " + action + " before the engine started");
    return bikeAnimController.get();
}

void Self::TurnLeft(bool a) {
    if (auto* r = rider("TurnLeft")) r->left = a;
}
void Self::TurnRight(bool a) {
    if (auto* r = rider("TurnRight")) r->right = a;
}
void Self::TurnUp(bool a) {
    if (auto* r = rider("TurnUp")) r->forward = a;
}
void Self::TurnBack(bool a) {
    if (auto* r = rider("TurnBack")) r->back = a;
}

void Self::hide_all_game_play_buttons() {
    gameplay::set_active(gp_1, false, self_name, "gp_1");
    gameplay::set_active(gp_2, false, self_name, "gp_2");
    gameplay::set_active(gp_3, false, self_name, "gp_3");
}

void Self::show_all_game_play_buttons() {
    gameplay::set_active(gp_1, true, self_name, "gp_1");
    gameplay::set_active(gp_2, true, self_name, "gp_2");
    gameplay::set_active(gp_3, true, self_name, "gp_3");
}

// ---- objective dialog ----

void Self::initializeObjective_Text() {
    Vexo_Level_View_Model_Handler* vm = returnCurrentLevelViewModel();
    if (!vm) eng::Log::warning(std::string(self_name) + ": no level view model for the objective");
    if (objectives)
        objectives->set_text(vm ? vm->objectiveText : std::string());
    else
        gameplay::missing(self_name, "objectives");
    gameplay::set_active(objective_dailoug, true, self_name, "objective_dailoug");
    showingPrimaryObjectives = true;
}

void Self::initializeObjective_Text(int temp) {
    Vexo_Level_View_Model_Handler* vm = returnCurrentLevelViewModel();
    if (!vm || temp < 0 || temp >= int(vm->secObjective.size())) {
        eng::Log::warning(std::string(self_name) + ": the level has no secondary objective " + std::to_string(temp));
    } else if (objectives) {
        objectives->set_text(vm->secObjective[temp]);
    } else {
        gameplay::missing(self_name, "objectives");
    }
    gameplay::set_active(objective_dailoug, true, self_name, "objective_dailoug");
}

void Self::showPrimaryObjectives() { initializeObjective_Text(); }
void Self::showSecondaryObjectives(int temp) { initializeObjective_Text(temp); }

void Self::Ok_dailoug_pressed() {
    click();
    gameplay::set_active(objective_dailoug, false, self_name, "objective_dailoug");
    // Never cleared: once the primary objective was shown, every OK hides the buttons again.
    if (showingPrimaryObjectives) disable_game_play_buttons_on_start(2);
}

void Self::disable_game_play_buttons_on_start(float disable_time) {
    start_routine(disable_buttons_steps(this, disable_time));
}

eng::Routine Self::disable_buttons_steps(Self* self, float disable_time) {
    self->hide_all_game_play_buttons();
    co_await eng::seconds(disable_time);
    self->show_all_game_play_buttons();
}
