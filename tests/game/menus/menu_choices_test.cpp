// The forward choices on the game's menu scene, pressed through the pointer the
// way a player does: mode, level locks and scrolling, difficulty, world, the
// rewarded unlock, XP texts and the background load of the race.
#include <gtest/gtest.h>

#include "engine/ui/ui_input.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/garage/Vexo_Vehicle_Selection.hpp"
#include "tests/game/menus/menu_scene_fixture.hpp"

namespace {

using Screens = std::vector<std::string>;

struct Choices : test::MenuSceneTest {
    // Presses the topmost button bound to `method` (with `arg`) and runs a frame.
    void press(const std::string& method, std::optional<int> arg = {}, bool then_frame = true) {
        eng::MethodArg a;
        if (arg) a = *arg;
        auto result = rt.service<eng::UiInput>().press_button_calling(method, arg ? &a : nullptr);
        ASSERT_TRUE(result.handled) << method;
        if (then_frame) rt.frame(dt);
    }
    void open_past_loading() {
        open_menu();
        seconds(2.2);
        eng::AdsClient::get().clear_calls();
        audio().clear();
    }
    static std::vector<std::string> selection_interstitial() {
        return {"requestInterstitialPreLoadAd:interOnSelectionAdUnitId",
                "showInterstitialPreLoadAd:interOnSelectionAdUnitId"};
    }
    void forget() {
        eng::AdsClient::get().clear_calls();
        audio().clear();
    }
};

TEST_F(Choices, OpponentRaceChosenTooEarlyShowsTheNoticeForTwoSeconds) {
    open_past_loading();
    press("playButton");
    EXPECT_EQ(screens_on(), Screens{"Mode"});
    forget();
    press("MultiPlayer_Mode");
    EXPECT_EQ(prefs("Mode"), 1);
    EXPECT_EQ(screens_on(), Screens{"Mode"});
    EXPECT_TRUE(on("/Dialogs/LockedNotice"));
    EXPECT_EQ(started("click"), 1);
    EXPECT_EQ(interstitials(), selection_interstitial());
    seconds(1.9);
    EXPECT_TRUE(on("/Dialogs/LockedNotice"));
    seconds(0.2);
    EXPECT_FALSE(on("/Dialogs/LockedNotice"));
}

TEST_F(Choices, TimeRaceScrollsToTheLastUnlockedLevel) {
    struct Case {
        int stored;  // -1: absent
        int open;    // levels unlocked on the list
        bool rewarded_button;
    };
    for (Case c : {Case{-1, 1, true}, Case{5, 5, true}, Case{levels + 3, levels, false}}) {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0) eng::Prefs::set_int("Levels Unlocked", c.stored);
        open_past_loading();
        press("playButton");
        forget();
        press("SinglePlayer_Mode", {}, false);
        // The scroll uses the stored count unclamped: past the last button when it
        // overflows. (A scroll view may bring an overflow back from the next frame on.)
        int unlocked = c.stored < 0 ? 1 : c.stored;
        EXPECT_FLOAT_EQ(msh()->level_list_x(), msh()->ScrolViewInitPosX - 300.0f * float(unlocked - 1));
        rt.frame(dt);
        EXPECT_EQ(prefs("Mode"), 0);
        EXPECT_EQ(screens_on(), Screens{"LevelSelection"});
        EXPECT_TRUE(msh()->inLevelSelection);
        EXPECT_EQ(started("click"), 1);
        EXPECT_EQ(interstitials(), selection_interstitial());
        for (int n = 1; n <= levels; ++n) EXPECT_EQ(lock_on(n), n > c.open) << "level " << n;
        EXPECT_EQ(on("/Canvas/LevelSelection/UnlockButton"), c.rewarded_button);
        EXPECT_EQ(on("/Canvas/Mode/OpponentRaceCard/Lock"), c.open < 2);
        EXPECT_EQ(msh()->playerPrefUnlockValue, c.open);
    }
}

TEST_F(Choices, LockedLevelIgnoresThePressAndAnOpenOneGoesToTheWorlds) {
    eng::Prefs::set_int("Levels Unlocked", 2);
    eng::Prefs::set_int("Selected Level", 1);
    open_past_loading();
    press("playButton");
    press("SinglePlayer_Mode");
    forget();
    msh()->PlayLevel(3);
    rt.frame(dt);
    EXPECT_EQ(prefs("Selected Level"), 1);
    EXPECT_EQ(started("click"), 0);
    EXPECT_EQ(screens_on(), Screens{"LevelSelection"});
    press("PlayLevel", 2);
    EXPECT_EQ(prefs("Selected Level"), 2);
    EXPECT_EQ(started("click"), 1);
    EXPECT_EQ(screens_on(), Screens{"World"});
    EXPECT_TRUE(on("/Canvas/World/BackToLevels"));
    EXPECT_FALSE(on("/Canvas/World/BackToDifficulty"));
}

TEST_F(Choices, RewardedVideoUnlocksTheLastLevel) {
    eng::Prefs::set_int("Levels Unlocked", levels - 1);
    open_past_loading();
    press("playButton");
    press("SinglePlayer_Mode");
    EXPECT_TRUE(lock_on(levels));
    seconds(eng::AdsClient::get().interstitial_seconds + 0.5);  // the selection interstitial goes first
    forget();
    press("showRewardedAd");
    EXPECT_EQ(ad_ops(), (std::vector<std::string>{"requestRewardedVideo:rewardedAdUnitId", "showRewardedVideo:"}));
    seconds(eng::AdsClient::get().video_seconds + 0.5);
    EXPECT_EQ(prefs("Levels Unlocked"), levels);
    EXPECT_FALSE(lock_on(levels));
    EXPECT_FALSE(on("/Canvas/LevelSelection/UnlockButton"));

    // A video the service cannot show changes nothing.
    eng::Prefs::set_int("Levels Unlocked", 3);
    eng::AdsClient::get().set_fill("nofill");
    msh()->showRewardedAd();
    seconds(eng::AdsClient::get().video_seconds + 0.5);
    EXPECT_EQ(prefs("Levels Unlocked"), 3);
}

// Once the garage has been opened both offers listen to the one completion event;
// each video pays only the button that started it, and a video closed early pays nobody.
TEST_F(Choices, OneRewardedVideoPaysOnlyTheOfferThatStartedIt) {
    auto& ads = eng::AdsClient::get();
    const double video = ads.video_seconds + 0.5, interstitial = ads.interstitial_seconds + 0.5;
    eng::Prefs::set_int("Levels Unlocked", 2);
    eng::Prefs::set_int("XP", 100);
    open_past_loading();
    press("playButton");
    press("SinglePlayer_Mode");
    seconds(interstitial);
    press("PlayLevel", 1);
    press("ForestSelect");
    seconds(interstitial);
    ASSERT_EQ(screens_on(), (Screens{"VehicleSelection", "Garage"}));

    press("showRewardedAd");  // the garage's "+500 XP"
    seconds(video);
    EXPECT_EQ(prefs("XP"), 600);
    EXPECT_EQ(prefs("Levels Unlocked"), 2) << "the garage's video unlocks no level";

    // A garage video closed early, then the level list's unlock: only the unlock pays.
    ads.set_fill("close-early");
    press("showRewardedAd");
    seconds(video);
    ads.set_fill("fill");
    press("BackButton");
    press("playButton");
    press("SinglePlayer_Mode");
    seconds(interstitial);
    press("showRewardedAd");                                                           // the level list's unlock button
    at("/MenuController")->get_component<Vexo_Vehicle_Selection>()->showRewardedAd();  // over it: not the garage's
    seconds(video);
    EXPECT_EQ(prefs("Levels Unlocked"), 3);
    EXPECT_FALSE(lock_on(3));
    EXPECT_EQ(prefs("XP"), 600) << "the unlock's video adds no XP";

    // A completion nobody asked for pays nothing either.
    ads.onCompleteRewardedVideo.raise();
    EXPECT_EQ(prefs("Levels Unlocked"), 3);
    EXPECT_EQ(prefs("XP"), 600);
}

TEST_F(Choices, OpponentRouteStoresDifficultyAndWorld) {
    const char* worlds[] = {"ForestSelect", "DesertSelect", "SnowSelect"};
    const char* rivals[] = {"Easy_Opponent", "Normal_Opponent", "Expert_Opponent"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        eng::Prefs::set_int("Levels Unlocked", 2);
        eng::Prefs::set_int("Selected Level", 2);
        open_past_loading();
        press("playButton");
        press("MultiPlayer_Mode");
        EXPECT_EQ(screens_on(), Screens{"Difficulty"});
        press(rivals[k]);
        EXPECT_EQ(prefs("Deficulti_Level"), k);
        EXPECT_EQ(screens_on(), Screens{"World"});
        EXPECT_TRUE(on("/Canvas/World/BackToDifficulty"));
        forget();
        press(worlds[k]);
        EXPECT_EQ(prefs("Season_Level"), k);
        EXPECT_EQ(started("click"), 2) << "the world and the garage each click";
        EXPECT_EQ(interstitials(), selection_interstitial());
        EXPECT_EQ(screens_on(), (Screens{"VehicleSelection", "Garage"}));
        EXPECT_EQ(prefs("Mode"), 1);
        EXPECT_EQ(prefs("Selected Level"), 2) << "the opponent route leaves the level alone";
    }
}

TEST_F(Choices, UpdateXpUiAddsTwoThousand) {
    open_past_loading();
    msh()->UpdateXpUi();
    EXPECT_EQ(prefs("XP"), 2000);
    // The scene gives both fields the garage's one XP text; the garage's form is written last.
    EXPECT_EQ(msh()->XPText.get(), msh()->XPText_garage.get());
    EXPECT_EQ(msh()->XPText_garage->text, " 2,000");
}

TEST_F(Choices, SelectLoadsTheRaceInTheBackground) {
    open_past_loading();
    press("playButton");
    press("SinglePlayer_Mode");
    press("PlayLevel", 1);
    press("ForestSelect");
    // The sound manager outlives the menu only as a top-level object.
    auto* sm = Vexo_Sound_Manager_Script::get();
    sm->game_object().set_parent(at("/MenuController"));
    forget();
    press("SelectButton");  // the garage's select, which loads through the controller
    EXPECT_EQ(started("click"), 2) << "the select button and the load each click";
    EXPECT_EQ(sm->game_object().parent(), nullptr);
    int frames = 0;
    while (eng::Scenes::active_name() == "Main_Menu" && frames < 60) {
        EXPECT_TRUE(on("/Loading/Screen"));
        rt.frame(dt);
        ++frames;
    }
    EXPECT_EQ(eng::Scenes::active_name(), "main_scene");
    EXPECT_GT(frames, 0) << "the menu keeps running while the race loads";
    EXPECT_EQ(Vexo_Menus_Script_Handler::msh.get(), nullptr);
    ASSERT_NE(Vexo_Gameplay_Script_Handler::gsh.get(), nullptr);
    EXPECT_EQ(Vexo_Sound_Manager_Script::get(), sm);
    EXPECT_EQ(prefs("Mode"), 0);
    EXPECT_EQ(prefs("Selected Level"), 1);
    EXPECT_EQ(prefs("Season_Level"), 0);
}

}  // namespace
