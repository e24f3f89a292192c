// Scene files, button bindings and the runner reach the gameplay components by
// these names; a misspelt or forgotten registration only shows when a level is
// wired, so the names are checked here.
#include <sstream>

#include <gtest/gtest.h>

#include "engine/data/registry.hpp"

namespace {

// The table of component names is split into words and looked up in the engine's registry. Fields
// are checked by name, and methods by name and argument kind, which a suffix in the table gives.
// Each type must also have a way to be created, and the controller's static instance must be
// reachable by name.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct Names {
    const char* type;
    const char* fields;
    // "name" takes nothing; "name:i", ":b", ":f" take an int, bool or float.
    const char* methods;
};

// A new entry goes into these lists with a space between names, including at the end of each
// literal, since adjacent literals are joined before they are split. The suffix belongs to methods
// only: field names are looked up exactly as written.
const Names gameplay_names[] = {
    {"Vexo_Gameplay_Script_Handler",
     "Player selectedLevel_Prefs healthFiller player_DistanceFiller enemy_DistanceFiller rccCamera "
     "RewardedVideoDialogue RewardedVideoDialogue_timeover timeBar isRemoveDamage isDoubleTime hit_hurdle "
     "rank_first beat_player timeoverToFail secondposToFail isRewardedVideo_hit isRewardedVideo_timeover "
     "level_complete_or_fail_event totalLevels bikeAnimController showingPrimaryObjectives level_complete_test "
     "level_fail_test xp displayAdsOnce isDamage_Reward isTime_Reward idDoubleXP_Reward totalLevels_Parent "
     "VehicleNo timeAllow tsspawner gp_1 gp_2 gp_3 engineButton countDown screenFadeInOut loadingScreenObject "
     "RccCanvas rccControls steeringButton tiltButton arrowButton forestSkybox desertSkybox snowSkybox "
     "forestlight desertlight snowlight fogcolor_forest fogcolor_desert fogcolor_snow objective_dailoug "
     "objectives pause_dailoug level_fail hitReason timeoverReason secondReason level_complete_canvas "
     "primary_Canvas rank_first_image rank_second_image stars watchVideo_reward_doublexp Xptext "
     "rate_us_dialoug timerFiller_sprite",
     "loadNextLevel:i loadScreenDisplay counting StartEngine ForestScene DesertScene SnowScene "
     "returnCurrentLevelViewModel RccControlsActive RccControlsDeActive ArrowsControlsActive TiltControlsActive "
     "SteeringControlsActive ChangeCameraButton ResetCarButton TurnLeft:b TurnRight:b TurnUp:b TurnBack:b "
     "hide_all_game_play_buttons show_all_game_play_buttons initializeObjective_Text initializeObjective_Text_int:i "
     "showPrimaryObjectives showSecondaryObjectives:i Ok_dailoug_pressed disable_game_play_buttons_on_start:f "
     "level_complete_dailoug level_complete_dailoug_Multiple level_fail_dailoug StarsCalculation XpCalculate "
     "XpCalculateAnim delayedTimeScaler_CompleteFail showAds winanimationCall StuntanimationCall pause_game_play"},
    {"Vexo_Level_View_Model_Handler",
     "objectiveText secObjective containsCutScene rccCam spawnPos spawnPos_opponent opponentPlayer "
     "opponentPlayer_health path civilians civilianspawnPoints",
     "BusActive cutSceneInitilized"},
    {"starFxController", "starFX ea currentEa delay currentDelay isEnd", ""},
    {"CharacterControllerBikeScript",
     "CharAnim ASSS winClip StuntClip bikeHitTraffic forward back left right crash "
     "stuntChecker",
     "StartEngine Startwin Startstunt Stopstunt crashed:b TrafficCarHitSound setForward:b setBack:b setRight:b "
     "setLeft:b"},
    {"stuntcontrollerScriptPlayer", "CCBS ASSS closeCall", "StuntEnd"},
    {"Distance_Calculate_Script", "percentage_complete playericon enemyicon", ""},
    {"Distance_Covered_Script", "Player_distance Enemy_distance", ""},
    {"Turn_Cameras_Script", "", ""},
    {"Vexo_Time_Script", "TimerText TimerVal mm_ss Stop minutes seconds", ""},
};

TEST(GameplayRegistration, EveryFieldAndOperationIsReachableByItsName) {
    const auto& reg = eng::Registry::instance();
    for (const Names& n : gameplay_names) {
        const eng::TypeInfo* type = reg.find(n.type);
        ASSERT_NE(type, nullptr) << n.type;
        // Being known by name is not enough for a scene to hold the component, so the entry must
        // also carry a create function.
        ASSERT_TRUE(type->create) << n.type;
        // A missing field is reported and the loop carries on, so one run lists all the missing
        // fields of a type.
        for (const auto& f : words(n.fields)) EXPECT_NE(type->field(f), nullptr) << n.type << "." << f;
        for (const auto& m : words(n.methods)) {
            // For "TurnLeft:b" the colon is at 8, which gives the name "TurnLeft" and the letter
            // b, so a bool is wanted. Without a colon find returns npos, substr then keeps the
            // whole word, and the wanted kind stays none.
            auto colon = m.find(':');
            std::string name = m.substr(0, colon);
            eng::ArgKind want = eng::ArgKind::none;
            if (colon != std::string::npos) {
                char k = m[colon + 1];
                // Any letter other than i or b is taken as float, so a new argument kind needs its
                // own branch here before the table can use it.
                want = k == 'i' ? eng::ArgKind::int_ : k == 'b' ? eng::ArgKind::bool_ : eng::ArgKind::float_;
            }
            const eng::MethodInfo* method = type->method(name);
            // The method is dereferenced on the next line, so a missing one ends the test here
            // with its type and name in the message.
            ASSERT_NE(method, nullptr) << n.type << "." << name;
            EXPECT_EQ(method->arg, want) << n.type << "." << name;
        }
    }
    // The instance is a static member, so it is found through a separate lookup by type and name
    // rather than among the type's fields.
    EXPECT_NE(reg.find_static("Vexo_Gameplay_Script_Handler", "gsh"), nullptr);
}

}  // namespace
