// The race-ending, timer, damage, command and advert names that scenes bind.
#include <sstream>

#include <gtest/gtest.h>

#include "engine/data/registry.hpp"

namespace {

// A table lists component types with the fields and methods that must be registered under those
// exact names, and one test looks each of them up in the engine's registry. The lists are
// space-separated strings that the test splits while reading. Every method listed here must take
// no argument.
struct Names {
    const char* type;
    const char* fields;
    const char* methods;  // all take nothing
};

// Neighbouring string literals join into one, so a list that runs over several lines needs the
// space at the end of each piece. Without it two names would fuse into one that is not registered.
const Names names[] = {
    {"Vexo_Gameplay_Script_Handler", "rateUsUrl supportMail gameTitle",
     "delayedTimeScaler_Pause resume_game_play restart_game_play home next_button_pressed Show_Inter_Ad2 "
     "WatchVideoClicked_Hit WatchVideoClicked_Time WatchVideoClicked_DoubleXp RewardedVideoComplete "
     "RespawnAfterReward_Hit RespawnAfterReward_Time AfterReward_DoubleXP CrossButton RewardedAd "
     "PlayerHitOverSpeeding rateUSButton not_now_rate dont_like_rate"},
    {"Vexo_Time_Script", "TimerText TimerVal mm_ss Stop minutes seconds", "WatchVideoActive"},
    {"Reward_Timer_Script", "TimerText TimerVal mm_ss Stop minutes seconds", ""},
    {"Game_Finish_Line_Script", "rcccamera once", ""},
    {"Game_Level_fail_Triger", "", ""},
    {"Enemy_Hit_Script", "enemy_damageRate health zScele", ""},
    {"Vexo_Player_Hit_Script", "damageRate", ""},
    {"ExtraBigBannerLeftEnableAndDisableScript", "ShowExtraBigBanner", "HideAd ShowAd"},
    {"ExtraBigBannerRightEnableAndDisableScript", "ShowExtraBigBanner", "HideAd ShowAd"},
    {"BigBannerEnableAndDisableScript", "ShowBigBanner", "HideAd ShowAd"},
    {"BannerEnableAndDisableScript", "ShowBanner", "HideAd ShowAd"},
    {"BannerGamePlayEnable", "ID EnableCheck DisableCheck", "HideAd ShowAd"},
    {"extraBigBannerWithIDLeftEnableDisable", "ShowExtraBigBanner ID", "HideAd ShowAd"},
    {"extraBigBannerWithIDRightEnableDisable", "ShowExtraBigBanner ID", "HideAd ShowAd"},
    {"AdsActivatorDeActovatorScript", "", ""},
    {"InterstitailEnableAndDisableScript", "", ""},
    {"PreLoadInterstitailEnableAndDisableScript", "", ""},
    {"ExtraBigBannerLeftDisableScript", "", ""},
    {"GameplayRewardedVideo", "", "showRewardedAd"},
};

TEST(GameplayRegistration, RaceEndingsTimersDamageCommandsAndAdvertsAreReachableByName) {
    const auto& reg = eng::Registry::instance();
    for (const Names& n : names) {
        const eng::TypeInfo* type = reg.find(n.type);
        // This stops the whole test, because the type is dereferenced below. A missing field is
        // only reported, and the loop goes on to the next name.
        ASSERT_NE(type, nullptr) << n.type;
        std::istringstream fields(n.fields), methods(n.methods);
        // An empty list fails the first extraction, so the body does not run and the entry checks
        // the type's name alone.
        for (std::string f; fields >> f;) EXPECT_NE(type->field(f), nullptr) << n.type << "." << f;
        for (std::string m; methods >> m;) {
            const eng::MethodInfo* method = type->method(m);
            ASSERT_NE(method, nullptr) << n.type << "." << m;
            EXPECT_EQ(method->arg, eng::ArgKind::none) << n.type << "." << m;
        }
    }
}

}  // namespace
