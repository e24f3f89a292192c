// The gameplay controller's driving controls, objective dialog and per-frame checks.
#include "engine/core/input.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler_private.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"
#include "kits/vehicle/driving_controls.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

// The back key takes the same path as the pause button, so pause_game_play still refuses while an
// offer or a result is open. Each test flag is cleared before its dialog opens, so one flip acts
// once. With both set in one frame completion wins: level_fail_dailoug then only stops the
// vehicle.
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

void Self::RccControlsActive() { rccControls->set_active(true); }
void Self::RccControlsDeActive() { rccControls->set_active(false); }

// Looked up afresh on each call. The result may be null, so callers test it; RccCanvas itself has
// to be set.
eng::DrivingControls* Self::driving_controls() const {
    auto* dc = RccCanvas->get_component<eng::DrivingControls>();
    if (!dc) controller::warn("no DrivingControls on RccCanvas");
    return dc;
}

// The selector left visible is the way to the other scheme: tilt passes (1, true, false), which
// hides the tilt button and shows the steering button that leads back to scheme 0. The arrow
// button is hidden whichever scheme is chosen.
void Self::select_scheme(int scheme, bool show_steering, bool show_tilt) {
    sound::click();
    if (auto* dc = driving_controls()) dc->set_control_scheme(scheme);
    arrowButton->set_active(false);
    steeringButton->set_active(show_steering);
    tiltButton->set_active(show_tilt);
}

// The steering selector goes back to the on-screen buttons, not the wheel: the
// visible selector only ever toggles between buttons and tilt.
void Self::ArrowsControlsActive() { select_scheme(0, false, true); }
void Self::TiltControlsActive() { select_scheme(1, true, false); }
void Self::SteeringControlsActive() { select_scheme(0, false, true); }

void Self::ChangeCameraButton() {
    sound::click();
    if (auto* dc = driving_controls()) dc->switch_camera();
}

void Self::ResetCarButton() {
    sound::click();
    auto* vc = Player ? Player->get_component<eng::VehicleController>() : nullptr;
    if (vc)
        vc->reset_vehicle();
    else
        controller::warn("ResetCarButton without a player VehicleController");
}

// The result may be null and callers must test it; `action` only names the caller in the log.
CharacterControllerBikeScript* Self::rider(const char* action) const {
    // Before the engine starts there is no rider to act on.
    if (!bikeAnimController)
        eng::Log::info(std::string("Vexo_Gameplay_Script_Handler: ") + action + " before the engine started");
    return bikeAnimController.get();
}

// The flag keeps its value until the next call, so a press needs a matching call with false.
// winanimationCall and StuntanimationCall clear all four directions at once.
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

// Hides are not counted: a single show_all_game_play_buttons brings the groups back however many
// hides came before it.
void Self::hide_all_game_play_buttons() {
    gp_1->set_active(false);
    gp_2->set_active(false);
    gp_3->set_active(false);
}

void Self::show_all_game_play_buttons() {
    gp_1->set_active(true);
    gp_2->set_active(true);
    gp_3->set_active(true);
}

// ---- objective dialog ----

void Self::initializeObjective_Text() {
    // Without a view model the text is emptied but the dialog still opens.
    Vexo_Level_View_Model_Handler* vm = returnCurrentLevelViewModel();
    if (!vm) controller::warn("no level view model for the objective");
    objectives->set_text(vm ? vm->objectiveText : std::string());
    objective_dailoug->set_active(true);
    showingPrimaryObjectives = true;
}

// `temp` counts from zero: with two secondary objectives 0 and 1 are accepted, while 2 only warns
// and the dialog opens with the text it already had.
void Self::initializeObjective_Text(int temp) {
    Vexo_Level_View_Model_Handler* vm = returnCurrentLevelViewModel();
    if (!vm || temp < 0 || temp >= int(vm->secObjective.size()))
        controller::warn("the level has no secondary objective " + std::to_string(temp));
    else
        objectives->set_text(vm->secObjective[temp]);
    objective_dailoug->set_active(true);
}

void Self::showPrimaryObjectives() { initializeObjective_Text(); }
void Self::showSecondaryObjectives(int temp) { initializeObjective_Text(temp); }

void Self::Ok_dailoug_pressed() {
    sound::click();
    objective_dailoug->set_active(false);
    // Never cleared: once the primary objective was shown, every OK hides the buttons again.
    if (showingPrimaryObjectives) disable_game_play_buttons_on_start(2);
}

void Self::disable_game_play_buttons_on_start(float disable_time) {
    start_routine(disable_buttons_steps(disable_time));
}

// Calls do not cancel one another; each shows the buttons again when its own wait ends.
eng::Routine Self::disable_buttons_steps(float disable_time) {
    hide_all_game_play_buttons();
    co_await eng::seconds(disable_time);
    show_all_game_play_buttons();
}
