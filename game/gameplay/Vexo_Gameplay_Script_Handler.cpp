/*
 * Takes a level from scene start to the moment the bikes may drive. Creation publishes the
 * instance through gsh, then chooses the level, the vehicle, the mode's HUD and traffic, and the
 * scenery, with later steps relying on selectedLevel_Prefs and Player from earlier ones. Meanwhile
 * a loading routine waits briefly and branches: a normal level runs a countdown that ends in
 * StartEngine, while a cut-scene level shows its start button and objective instead. Most missing
 * scene pieces are logged and stepped over, not treated as fatal.
 */
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"

#include "engine/core/services.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/scene/render_settings.hpp"
#include "engine/ui/button.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler_private.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "kits/tween/tween.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

REG_STATIC(Vexo_Gameplay_Script_Handler, gsh);

ENG_REGISTER(Vexo_Gameplay_Script_Handler) {
    REG_OPTIONAL(Player);  // chosen from VehicleNo at start-up
    REG_FIELD(selectedLevel_Prefs);
    REG_FIELD(healthFiller);
    REG_FIELD(player_DistanceFiller);
    REG_FIELD(enemy_DistanceFiller);
    REG_FIELD(rccCamera);
    REG_FIELD(RewardedVideoDialogue);
    REG_FIELD(RewardedVideoDialogue_timeover);
    REG_FIELD(timeBar);
    REG_FIELD(isRemoveDamage);
    REG_FIELD(isDoubleTime);
    REG_FIELD(hit_hurdle);
    REG_FIELD(rank_first);
    REG_FIELD(beat_player);
    REG_FIELD(timeoverToFail);
    REG_FIELD(secondposToFail);
    REG_FIELD(isRewardedVideo_hit);
    REG_FIELD(isRewardedVideo_timeover);
    REG_FIELD(level_complete_or_fail_event);
    REG_OPTIONAL(totalLevels);         // the children of totalLevels_Parent, found at start-up
    REG_OPTIONAL(bikeAnimController);  // the player's rider, found when the engine starts
    REG_FIELD(showingPrimaryObjectives);
    REG_FIELD(level_complete_test);
    REG_FIELD(level_fail_test);
    REG_FIELD(xp);
    REG_FIELD(displayAdsOnce);
    REG_FIELD(isDamage_Reward);
    REG_FIELD(isTime_Reward);
    REG_FIELD(idDoubleXP_Reward);
    REG_FIELD(totalLevels_Parent);
    REG_FIELD(VehicleNo);
    REG_FIELD(timeAllow);
    REG_FIELD(tsspawner);
    REG_FIELD(gp_1);
    REG_FIELD(gp_2);
    REG_FIELD(gp_3);
    REG_FIELD(engineButton);
    REG_FIELD(countDown);
    REG_FIELD(screenFadeInOut);
    REG_FIELD(loadingScreenObject);
    REG_FIELD(RccCanvas);
    REG_FIELD(rccControls);
    REG_FIELD(steeringButton);
    REG_FIELD(tiltButton);
    REG_FIELD(arrowButton);
    REG_FIELD(forestSkybox);
    REG_FIELD(desertSkybox);
    REG_FIELD(snowSkybox);
    REG_FIELD(forestlight);
    REG_FIELD(desertlight);
    REG_FIELD(snowlight);
    REG_FIELD(fogcolor_forest);
    REG_FIELD(fogcolor_desert);
    REG_FIELD(fogcolor_snow);
    REG_FIELD(objective_dailoug);
    REG_FIELD(objectives);
    REG_FIELD(pause_dailoug);
    REG_FIELD(level_fail);
    REG_FIELD(hitReason);
    REG_FIELD(timeoverReason);
    REG_FIELD(secondReason);
    REG_FIELD(level_complete_canvas);
    REG_FIELD(primary_Canvas);
    REG_FIELD(rank_first_image);
    REG_FIELD(rank_second_image);
    REG_FIELD(stars);
    REG_FIELD(watchVideo_reward_doublexp);
    REG_FIELD(Xptext);
    REG_FIELD(rate_us_dialoug);
    REG_FIELD(timerFiller_sprite);

    REG_METHOD(loadNextLevel);
    REG_METHOD(loadScreenDisplay);
    REG_METHOD(counting);
    REG_METHOD(StartEngine);
    REG_METHOD(ForestScene);
    REG_METHOD(DesertScene);
    REG_METHOD(SnowScene);
    REG_METHOD(returnCurrentLevelViewModel);
    REG_METHOD(RccControlsActive);
    REG_METHOD(RccControlsDeActive);
    REG_METHOD(ArrowsControlsActive);
    REG_METHOD(TiltControlsActive);
    REG_METHOD(SteeringControlsActive);
    REG_METHOD(ChangeCameraButton);
    REG_METHOD(ResetCarButton);
    REG_METHOD(TurnLeft);
    REG_METHOD(TurnRight);
    REG_METHOD(TurnUp);
    REG_METHOD(TurnBack);
    REG_METHOD(hide_all_game_play_buttons);
    REG_METHOD(show_all_game_play_buttons);
    // Overloaded: the primary objective under its own name, a secondary one by index under "_int".
    r.method("initializeObjective_Text", static_cast<void (Self::*)()>(&Self::initializeObjective_Text));
    r.method("initializeObjective_Text_int", static_cast<void (Self::*)(int)>(&Self::initializeObjective_Text));
    REG_METHOD(showPrimaryObjectives);
    REG_METHOD(showSecondaryObjectives);
    REG_METHOD(Ok_dailoug_pressed);
    REG_METHOD(disable_game_play_buttons_on_start);
    REG_METHOD(level_complete_dailoug);
    REG_METHOD(level_complete_dailoug_Multiple);
    REG_METHOD(level_fail_dailoug);
    REG_METHOD(StarsCalculation);
    REG_METHOD(XpCalculate);
    REG_METHOD(XpCalculateAnim);
    REG_METHOD(delayedTimeScaler_CompleteFail);
    REG_METHOD(showAds);
    REG_METHOD(winanimationCall);
    REG_METHOD(StuntanimationCall);
    REG_METHOD(pause_game_play);
    REG_METHOD(delayedTimeScaler_Pause);
    REG_METHOD(resume_game_play);
    REG_METHOD(restart_game_play);
    REG_METHOD(home);
    REG_METHOD(next_button_pressed);
    REG_METHOD(Show_Inter_Ad2);
    REG_METHOD(WatchVideoClicked_Hit);
    REG_METHOD(WatchVideoClicked_Time);
    REG_METHOD(WatchVideoClicked_DoubleXp);
    REG_METHOD(RewardedVideoComplete);
    REG_METHOD(RespawnAfterReward_Hit);
    REG_METHOD(RespawnAfterReward_Time);
    REG_METHOD(AfterReward_DoubleXP);
    REG_METHOD(CrossButton);
    REG_METHOD(RewardedAd);
    REG_METHOD(PlayerHitOverSpeeding);
    REG_METHOD(rateUSButton);
    REG_METHOD(not_now_rate);
    REG_METHOD(dont_like_rate);
    REG_FIELD(rateUsUrl);
    REG_FIELD(supportMail);
    REG_FIELD(gameTitle);
}

namespace {
// Gives null both for an empty reference and for an object without a controller, so callers need
// only one test.
eng::VehicleController* controller_of(const eng::Ref<eng::GameObject>& vehicle) {
    return vehicle ? vehicle->get_component<eng::VehicleController>() : nullptr;
}
}  // namespace

// ---- creation ----

void Self::awake() {
    // Other scripts reach the handler through gsh, so it is set before any level content is loaded
    // or switched on.
    gsh = this;
    adapt_quality();
    // Must precede set_up_mode, which looks up the time allowance by selectedLevel_Prefs.
    choose_level();
    loadScreenDisplay();
    choose_vehicle();
    sound::music(&sound::Manager::gpSound_2);
    eng::Log::info("Hide Banner and Log Screen Event Call Sent");
    // The time scale belongs to the engine, not the scene, so a slowed value from an earlier race
    // could otherwise carry over.
    eng::Time::set_time_scale(1);
    isRemoveDamage = stored::remove_damage();
    // Read before set_up_mode, which doubles the clock from this flag.
    isDoubleTime = stored::double_time();
    set_up_mode();
    switch (stored::season()) {
        case 0: ForestScene(); break;
        case 1: DesertScene(); break;
        case 2: SnowScene(); break;
        default: controller::warn("unknown world " + std::to_string(stored::season()) + "; scenery left as it is");
    }
    // Has to follow set_up_mode, which switches the health bar's parent on; in the other order the
    // bar would reappear although damage is removed.
    if (isRemoveDamage) healthFiller->game_object().parent()->set_active(false);
}

void Self::adapt_quality() {
    // Only devices with more memory than the threshold keep their settings; one exactly at
    // low_memory_mb is lowered too.
    if (eng::SystemInfo::system_memory_size() > low_memory_mb) return;
    eng::QualitySettings::set_quality_level(1, true);
    eng::QualitySettings::set_vsync_count(0);
    eng::QualitySettings::set_anti_aliasing(0);
}

// Fills totalLevels from the parent's children in order, so a level number is also a child index.
// Ends with a number in selectedLevel_Prefs that the time allowance and the view model lookup both
// use.
void Self::choose_level() {
    totalLevels_Parent->set_active(true);
    selectedLevel_Prefs = stored::selected_level();
    totalLevels.clear();
    for (auto& child : totalLevels_Parent->children()) totalLevels.emplace_back(child.get());
    // The opponent race replaces the stored choice with a random pick from its own list. This
    // happens before the range check, so the pick is checked as well.
    if (stored::opponent_race()) selectedLevel_Prefs = race::race_levels[eng::Random::range(0, 2)];
    const int count = int(totalLevels.size());
    // With 11 children, levels 1 to 10 pass, while 0 and 11 fall back to 1.
    if (selectedLevel_Prefs < 1 || selectedLevel_Prefs >= count) {
        // Child 0 is never a level; level 1 is the one every player can ride.
        eng::Log::error("Vexo_Gameplay_Script_Handler: no level object for level " +
                        std::to_string(selectedLevel_Prefs) + " (" + std::to_string(count) + " children); " +
                        (count > 1 ? "playing level 1" : "the scene has no level to play"));
        selectedLevel_Prefs = 1;
    }
    // Tested again because the fallback may not exist either: with one child or none, level 1 is
    // out of range and nothing is loaded.
    if (selectedLevel_Prefs < count) loadNextLevel(selectedLevel_Prefs);
}

void Self::choose_vehicle() {
    const int n = int(VehicleNo.size());
    int index = Game_Constant_Script::vehicle_no;
    if (index < 0 || index >= n) {
        eng::Log::error("Vexo_Gameplay_Script_Handler: no vehicle " + std::to_string(index) + " in VehicleNo (" +
                        std::to_string(n) + " vehicles); using vehicle 0");
        index = 0;
    }
    // An empty VehicleNo leaves index 0 still out of range, so Player becomes an empty reference,
    // which StartEngine tests for.
    Player = index < n ? VehicleNo[index] : eng::Ref<eng::GameObject>();
}

// Sets the HUD and traffic for the race mode. The distance bars' parent is shown only in the
// opponent race; the health bar is switched on in both, and awake may hide it afterwards.
void Self::set_up_mode() {
    const bool opponent_race = stored::opponent_race();
    player_DistanceFiller->game_object().parent()->set_active(opponent_race);
    healthFiller->game_object().parent()->set_active(true);
    tsspawner->set_car_count(opponent_race ? race::traffic_opponent_race : race::traffic_time_race);
    // What follows is the time race's clock; in the opponent race timeBar stays as the scene has
    // it.
    if (opponent_race) return;
    timeBar->set_active(true);
    if (Vexo_Time_Script* timer = level_timer())
        timer->TimerVal = float(level_allowance()) * (isDoubleTime ? 2.0f : 1.0f);
}

// Levels count from 1 and timeAllow from 0, so level 1 reads entry 0 and level 10 needs a list of
// at least ten. A missing entry is logged and replaced by fallback_allowance, so the clock still
// gets a value.
int Self::level_allowance() const {
    const int index = selectedLevel_Prefs - 1;
    if (index >= 0 && index < int(timeAllow.size())) return timeAllow[index];
    eng::Log::error("Vexo_Gameplay_Script_Handler: timeAllow has no entry for level " +
                    std::to_string(selectedLevel_Prefs) + "; allowing " + std::to_string(fallback_allowance) + " s");
    return fallback_allowance;
}

// The timer is found by position, so it has to stay on the first child of timeBar. Returns null
// after a warning when it is not there, and the caller then sets no time.
Vexo_Time_Script* Self::level_timer() const {
    eng::GameObject* first = timeBar->child(0);
    Vexo_Time_Script* timer = first ? first->get_component<Vexo_Time_Script>() : nullptr;
    if (!timer) controller::warn("no Vexo_Time_Script on the first child of timeBar");
    return timer;
}

// Switches on the level object with this child index, first reading its content from file if the
// object is an empty shell. An index out of range or an empty slot is reported and changes
// nothing. Other levels are not switched off here.
void Self::loadNextLevel(int levelNumber) {
    if (levelNumber < 0 || levelNumber >= int(totalLevels.size()) || !totalLevels[levelNumber]) {
        controller::warn("no level object " + std::to_string(levelNumber));
        return;
    }
    eng::GameObject& level = *totalLevels[levelNumber];
    // The generated scene keeps each level in a file of its own, read only when it is played.
    if (level.components().empty() && level.child_count() == 0) {
        std::string error;
        // A failed read is only logged; the object is still activated below, without its content.
        if (!eng::load_object_file_into(level_file(levelNumber), level, error))
            eng::Log::error("Vexo_Gameplay_Script_Handler: level " + std::to_string(levelNumber) +
                            " has no content: " + error);
    }
    // Comes after the load, so the level is switched on with its objects already in place.
    level.set_active(true);
}

// Level 3 gives "scenes/levels/level_3.json"; the files must follow the same numbering as the
// children.
std::string Self::level_file(int levelNumber) { return "scenes/levels/level_" + std::to_string(levelNumber) + ".json"; }

// Searches afresh on each call from selectedLevel_Prefs, so it follows the current choice. Null
// means no such level object or no view model on it, and callers have to test for that.
Vexo_Level_View_Model_Handler* Self::returnCurrentLevelViewModel() {
    const int n = selectedLevel_Prefs;
    if (n < 0 || n >= int(totalLevels.size()) || !totalLevels[n]) return nullptr;
    auto* vm = totalLevels[n]->get_component<Vexo_Level_View_Model_Handler>();
    if (!vm) eng::Log::warning(totalLevels[n]->path() + ": the level object has no Vexo_Level_View_Model_Handler");
    return vm;
}

// ---- scenery ----

void Self::switch_scenery(int world, const std::string& skybox, const eng::Ref<eng::Light>& light, eng::Color fog) {
    // Records the world for other scripts; the numbers are the same as the season values that
    // awake switches on.
    Game_Constant_Script::area = world;
    eng::RenderSettings::set_skybox(skybox);
    // Only the chosen world's light is touched; the lights of the other two keep the state the
    // scene gave them.
    light->game_object().set_active(true);
    eng::RenderSettings::set_sun(light);
    eng::RenderSettings::set_fog_color(fog);
}

void Self::ForestScene() { switch_scenery(0, forestSkybox, forestlight, fogcolor_forest); }
void Self::DesertScene() { switch_scenery(1, desertSkybox, desertlight, fogcolor_desert); }
void Self::SnowScene() { switch_scenery(2, snowSkybox, snowlight, fogcolor_snow); }

// ---- loading screen, countdown, engine start ----

void Self::loadScreenDisplay() { start_routine(loadScreenDisplay_steps()); }
// Returns without waiting for the countdown, which runs on in counting_steps.
void Self::counting() { start_routine(counting_steps()); }

eng::Routine Self::loadScreenDisplay_steps() {
    loadingScreenObject->set_active(true);
    // awake starts this routine before it has chosen the vehicle and mode. The wait lets the rest
    // of awake finish before a countdown or cut-scene begins.
    co_await eng::seconds(0.1);
    loadingScreenObject->set_active(false);
    Vexo_Level_View_Model_Handler* vm = returnCurrentLevelViewModel();
    // A level without a view model takes the countdown path, so it can still be started.
    if (vm && vm->containsCutScene)
        start_routine(cutSceneInitilized_steps());
    else
        counting();
}

// No countdown follows a cut-scene: the fade lifts as the countdown's would, so the scene
// is seen, and the engine-start button, shown but not pressable through a countdown,
// becomes the way to start once the objective is up.
eng::Routine Self::cutSceneInitilized_steps() {
    fade_screen(0, 1);
    // As long as the fade itself, so the overlay is switched off only once it has become clear.
    co_await eng::seconds(1);
    screenFadeInOut->set_active(false);
    // With the second spent on the fade, the start button appears about four seconds into the
    // routine.
    co_await eng::seconds(3);
    if (auto* start = engineButton->get_component<eng::Button>()) {
        start->interactable = true;
        engineButton->set_active(true);
    } else {
        controller::warn("engineButton has no Button: a cut-scene level cannot start");
    }
    // Runs even when the button is missing, so the objective is set up in either case.
    initializeObjective_Text();
}

// `alpha` is the value to reach, 0 being fully clear. The tween runs on its own, so a caller that
// needs the end of the fade has to wait for `seconds` itself.
void Self::fade_screen(float alpha, float seconds) {
    if (auto* image = screenFadeInOut->get_component<eng::Image>())
        eng::Tween::fade(*image, alpha, seconds);
    else
        controller::warn("screenFadeInOut has no Image to fade");
}

// `digit` is the child's position under countDown, starting at 0, not the number the player sees.
// A missing child is skipped, and the countdown keeps its timing.
void Self::show_countdown_digit(int digit, bool shown) {
    if (eng::GameObject* d = countDown->child(digit)) d->set_active(shown);
}

// Takes four seconds in all: one for the fade, then one for each of three digits. StartEngine
// comes last, so neither bike is released by this routine before the final digit is gone.
eng::Routine Self::counting_steps() {
    sound::call(&sound::Manager::CountDownEffect);
    fade_screen(0, 1);
    co_await eng::seconds(1);
    screenFadeInOut->set_active(false);
    countDown->set_active(true);
    for (int i = 0; i < 3; ++i) {
        // The previous digit goes off as the next comes on, so they do not overlap. The last has
        // no successor and is hidden after the loop.
        if (i > 0) show_countdown_digit(i - 1, false);
        show_countdown_digit(i, true);
        co_await eng::seconds(1);
    }
    show_countdown_digit(2, false);
    countDown->set_active(false);
    StartEngine();
}

// Releases the player's bike, starts the rider's animation, swaps the start button for the driving
// controls and then releases the rival. Each missing part gives a warning and the rest carries on,
// so a level without a rival still starts.
void Self::StartEngine() {
    if (auto* vc = controller_of(Player))
        vc->set_can_drive(true);
    else
        controller::warn("StartEngine without a player VehicleController");
    // Looked up at this point because the rider belongs to whichever vehicle was chosen at
    // start-up. The result is kept in the field, and stays null if there is no player or rider.
    bikeAnimController = Player ? Player->get_component_in_children<CharacterControllerBikeScript>(true) : nullptr;
    if (bikeAnimController)
        bikeAnimController->StartEngine();
    else
        controller::warn("the player vehicle has no CharacterControllerBikeScript");
    sound::call(&sound::Manager::RaceStartSoundEffect);
    // On a cut-scene level the button is still up and pressable, so it is taken away once the
    // engine runs.
    engineButton->set_active(false);
    RccControlsActive();
    // A level may have no opponent.
    Vexo_Level_View_Model_Handler* vm = returnCurrentLevelViewModel();
    // The view model is tested before its opponentPlayer is read; no view model, no opponent and
    // no controller all end in the same warning.
    if (auto* vc = vm ? controller_of(vm->opponentPlayer) : nullptr)
        vc->set_can_drive(true);
    else
        controller::warn("StartEngine finds no opponent VehicleController");
}
