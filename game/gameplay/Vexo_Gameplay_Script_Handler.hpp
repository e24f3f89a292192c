#pragma once
// The gameplay scene's controller: sets the chosen level up, runs the loading
// screen and the countdown, owns the driving controls, the objective dialog and
// the result dialogs. Triggers, timers and collision handlers reach it through
// `gsh` and read and write its flags.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/light.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/gameplay/CharacterControllerBikeScript.hpp"
#include "game/gameplay/starFxController.hpp"
#include "kits/traffic/traffic_spawner.hpp"

namespace eng {
class DrivingControls;
}
class Vexo_Level_View_Model_Handler;
class Vexo_Time_Script;

class Vexo_Gameplay_Script_Handler : public eng::Component {
public:
    static inline eng::Ref<Vexo_Gameplay_Script_Handler> gsh;

    // Shared with the scene's triggers, timers and collision handlers.
    eng::Ref<eng::GameObject> Player;
    int selectedLevel_Prefs = 1;
    eng::Ref<eng::Image> healthFiller;
    eng::Ref<eng::Image> player_DistanceFiller, enemy_DistanceFiller;
    eng::Ref<eng::GameObject> rccCamera;
    eng::Ref<eng::GameObject> RewardedVideoDialogue, RewardedVideoDialogue_timeover;
    eng::Ref<eng::GameObject> timeBar;  // first child carries the level timer
    bool isRemoveDamage = false, isDoubleTime = false;
    bool hit_hurdle = false;
    bool rank_first = false, beat_player = false;
    bool timeoverToFail = false, secondposToFail = false;
    bool isRewardedVideo_hit = false, isRewardedVideo_timeover = false;
    bool level_complete_or_fail_event = false;

    // Internal state.
    std::vector<eng::Ref<eng::GameObject>> totalLevels;
    eng::Ref<CharacterControllerBikeScript> bikeAnimController;
    bool showingPrimaryObjectives = false;
    bool level_complete_test = false, level_fail_test = false;  // flipped by hand while testing a level
    int xp = 0;
    bool displayAdsOnce = false;
    bool isDamage_Reward = false, isTime_Reward = false, idDoubleXP_Reward = false;

    // Levels and vehicles.
    eng::Ref<eng::GameObject> totalLevels_Parent;
    std::vector<eng::Ref<eng::GameObject>> VehicleNo;
    std::vector<int> timeAllow;  // whole seconds, entry N-1 for level N
    eng::Ref<eng::TrafficSpawner> tsspawner;

    // Heads-up display.
    eng::Ref<eng::GameObject> gp_1, gp_2, gp_3;
    eng::Ref<eng::GameObject> engineButton;
    eng::Ref<eng::GameObject> countDown;
    eng::Ref<eng::GameObject> screenFadeInOut;
    eng::Ref<eng::GameObject> loadingScreenObject;

    // Control scheme.
    eng::Ref<eng::GameObject> RccCanvas;
    eng::Ref<eng::GameObject> rccControls;
    eng::Ref<eng::GameObject> steeringButton, tiltButton, arrowButton;

    // Scenery by world.
    std::string forestSkybox, desertSkybox, snowSkybox;
    eng::Ref<eng::Light> forestlight, desertlight, snowlight;
    eng::Color fogcolor_forest{}, fogcolor_desert{}, fogcolor_snow{};

    // Dialogs.
    eng::Ref<eng::GameObject> objective_dailoug;
    eng::Ref<eng::Text> objectives;
    eng::Ref<eng::GameObject> pause_dailoug;
    eng::Ref<eng::GameObject> level_fail, hitReason, timeoverReason, secondReason;
    eng::Ref<eng::GameObject> level_complete_canvas, primary_Canvas;
    eng::Ref<eng::GameObject> rank_first_image, rank_second_image;
    eng::Ref<starFxController> stars;
    eng::Ref<eng::GameObject> watchVideo_reward_doublexp;
    eng::Ref<eng::Text> Xptext;
    eng::Ref<eng::GameObject> rate_us_dialoug;
    eng::Ref<eng::Image> timerFiller_sprite;

    // Start-up.
    void awake() override;
    void late_update() override;
    void on_disable() override;
    void loadNextLevel(int levelNumber);
    // Where an empty level object's content is kept: "scenes/levels/level_N.json".
    static std::string level_file(int levelNumber);
    void loadScreenDisplay();
    void counting();
    void StartEngine();
    void ForestScene();
    void DesertScene();
    void SnowScene();
    Vexo_Level_View_Model_Handler* returnCurrentLevelViewModel();

    // Driving controls.
    void RccControlsActive();
    void RccControlsDeActive();
    void ArrowsControlsActive();
    void TiltControlsActive();
    void SteeringControlsActive();
    void ChangeCameraButton();
    void ResetCarButton();
    void TurnLeft(bool a);
    void TurnRight(bool a);
    void TurnUp(bool a);
    void TurnBack(bool a);
    void hide_all_game_play_buttons();
    void show_all_game_play_buttons();

    // Objective dialog.
    void initializeObjective_Text();
    void initializeObjective_Text(int temp);
    void showPrimaryObjectives();
    void showSecondaryObjectives(int temp);
    void Ok_dailoug_pressed();
    void disable_game_play_buttons_on_start(float disable_time);

    // Results.
    void level_complete_dailoug();
    void level_complete_dailoug_Multiple();
    void level_fail_dailoug();
    void StarsCalculation();
    void XpCalculate();
    void XpCalculateAnim();
    void delayedTimeScaler_CompleteFail();
    void showAds();
    void winanimationCall();
    void StuntanimationCall();

    // Commands.
    void pause_game_play();
    void delayedTimeScaler_Pause();
    void resume_game_play();
    void restart_game_play();
    void home();
    void next_button_pressed();
    void Show_Inter_Ad2();

    // Rewarded continuations, speed crash and rate prompt.
    void WatchVideoClicked_Hit();
    void WatchVideoClicked_Time();
    void WatchVideoClicked_DoubleXp();
    void RewardedVideoComplete();
    void RespawnAfterReward_Hit();
    void RespawnAfterReward_Time();
    void AfterReward_DoubleXP();
    void CrossButton();
    void RewardedAd();
    void PlayerHitOverSpeeding();
    void rateUSButton();
    void not_now_rate();
    void dont_like_rate();
    // Outbound links of the rate prompt (settings).
    std::string rateUsUrl = "https://store.example/apps/details?id=com.vexo.bikerace";
    std::string supportMail = "support@vexo-games.example";
    std::string gameTitle = "Bike Race";

    // The level timer on the first child of `timeBar`, or nullptr.
    Vexo_Time_Script* level_timer() const;
    // The time allowance of the level being played, from `timeAllow` (undoubled).
    int level_allowance() const;
    // Stops the player vehicle being moved by physics.
    void make_player_kinematic();
    // One of the two continuation offers is open.
    bool offer_shown() const;
    // The cut-scene a level starts on the controller: the fade lifts, and 4 s later the
    // engine-start button becomes pressable under the level's objective.
    eng::Routine cutSceneInitilized_steps();
    // Used when the table has no entry for the level.
    static constexpr int fallback_allowance = 120;
    static constexpr int low_memory_mb = 6100;
    static constexpr float near_frozen_time_scale = 0.00001f;

private:
    eng::Routine loadScreenDisplay_steps();
    eng::Routine counting_steps();
    eng::Routine disable_buttons_steps(float disable_time);
    eng::Routine xp_count_steps();
    eng::Routine delayed_time_scaler_steps();
    eng::Routine pause_steps();
    eng::Routine speed_crash_steps();
    eng::RoutineId pending_freeze_ = 0;  // the pause's delayed freeze, cancelled by resume

    void adapt_quality();
    void choose_level();
    void choose_vehicle();
    void set_up_mode();
    void switch_scenery(int area, const std::string& skybox, const eng::Ref<eng::Light>& light, eng::Color fog);
    void show_countdown_digit(int digit, bool shown);
    void fade_screen(float alpha, float seconds);
    eng::DrivingControls* driving_controls() const;
    void select_scheme(int scheme, bool show_steering, bool show_tilt);
    CharacterControllerBikeScript* rider(const char* action) const;
    void release_player();
    void too_late(const char* what) const;
    void open_result_screen();
};
