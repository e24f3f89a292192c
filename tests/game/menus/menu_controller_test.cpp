// The menu controller on the game's menu scene: its start, the screen the race
// asked for, the back key, and the seven back actions.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/input.hpp"
#include "engine/core/services.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "tests/game/menus/menu_scene_fixture.hpp"

namespace {

using Screens = std::vector<std::string>;
using Menu = test::MenuSceneTest;

// The log is cleared before the menu opens, so the banner line found afterwards belongs to this
// start. No quality is stored, and the medium settings are expected: level 1, no anti-aliasing, no
// vsync.
TEST_F(Menu, FirstLaunchOpensNothingCoversTheMenuForTwoSecondsAndClicksOnce) {
    eng::Log::clear();
    open_menu();
    EXPECT_EQ(screens_on(), Screens{"Home"}) << "the scene's own home screen, nothing opened";
    EXPECT_TRUE(on("/Loading/Screen"));
    EXPECT_TRUE(eng::Log::contains("Banner Call Sent Now Show Ad = Banner"));
    EXPECT_EQ(started("click"), 1) << "from applying the stored quality";
    EXPECT_EQ(started("menu_music"), 2) << "the start plays the music twice, from the beginning";
    EXPECT_EQ(eng::QualitySettings::quality_level(), 1);
    EXPECT_EQ(eng::QualitySettings::anti_aliasing(), 0);
    EXPECT_EQ(eng::QualitySettings::vsync_count(), 0);
    EXPECT_TRUE(on("/Dialogs/SettingsDialog/Panel/MediumButton/Marker"));
    EXPECT_FALSE(on("/Dialogs/SettingsDialog/Panel/LowButton/Marker"));
    // The two waits bracket the two seconds: still covered at 1.9 s, clear by 2.1 s.
    seconds(1.9);
    EXPECT_TRUE(on("/Loading/Screen"));
    seconds(0.2);
    EXPECT_FALSE(on("/Loading/Screen"));
    // Fresh installation: level 1 opens with the mode screen, the list stays where the
    // scene put it, the opponent race stays locked.
    EXPECT_TRUE(lock_on(1)) << "the scene loads with every lock on";
    // playButton brings the locks up to date. With no stored count just level 1 opens, and the
    // opponent race needs two open levels.
    msh()->playButton();
    EXPECT_FALSE(lock_on(1));
    EXPECT_TRUE(lock_on(2));
    EXPECT_TRUE(on("/Canvas/Mode/OpponentRaceCard/Lock"));
    EXPECT_EQ(msh()->level_list_x(), msh()->ScrolViewInitPosX);
    EXPECT_EQ(int(msh()->level.size()), levels);
    EXPECT_EQ(Vexo_Menus_Script_Handler::msh.get(), msh());
}

// The volumes are stored before the menu opens because its start reads them into the sliders.
TEST_F(Menu, StartHandsTheSlidersToTheSoundManagerAndRestoresTheVolumes) {
    eng::Prefs::set_float("savedVolume", 0.25f);
    eng::Prefs::set_float("savedMusicVolume", 0.5f);
    open_menu();
    auto* sm = Vexo_Sound_Manager_Script::get();
    ASSERT_NE(sm, nullptr);
    // Compares addresses: the manager must hold the very slider objects of this menu, not others
    // with equal values.
    EXPECT_EQ(sm->volumeSilder.get(), msh()->volumeSilder_ref.get());
    EXPECT_EQ(sm->musicSilder.get(), msh()->musicSilder_ref.get());
    EXPECT_FLOAT_EQ(msh()->volumeSilder_ref->value, 0.25f);
    EXPECT_FLOAT_EQ(msh()->musicSilder_ref->value, 0.5f);
    // Moving a slider stores its value through the run's sound manager.
    msh()->musicSilder_ref->set_value(0.75f);
    // No frame runs after set_value, so the value has to be stored within that call.
    EXPECT_FLOAT_EQ(eng::Prefs::get_float("savedMusicVolume"), 0.75f);
}

TEST_F(Menu, ReturnFromTheRaceOpensTheScreenItAskedFor) {
    // The flags are static and outlive a scene load, which is how a race tells the next menu what
    // to open. They are set before the load because the menu acts on them as it starts.
    Game_Constant_Script::isHomeScreen = true;
    open_menu();
    EXPECT_EQ(screens_on(), Screens{"Home"});

    // Next: the mode screen over the home screen the scene starts with, locks brought up to date.
    Game_Constant_Script::isHomeScreen = false;
    Game_Constant_Script::isModeScreen = true;
    // Two open levels are the least that also unlock the opponent race, so one value checks both
    // locks.
    eng::Prefs::set_int("Levels Unlocked", 2);
    open_menu();
    EXPECT_EQ(screens_on(), (Screens{"Home", "Mode"}));
    EXPECT_FALSE(lock_on(2));
    EXPECT_TRUE(lock_on(3));
    EXPECT_FALSE(on("/Canvas/Mode/OpponentRaceCard/Lock"));
    EXPECT_TRUE(Game_Constant_Script::isModeScreen) << "the menu never clears the flags";
}

// What decides is inLevelSelection, not the screen showing. SinglePlayer_Mode sets it, the two
// back steps tried here leave it set, and backButton clears it.
TEST_F(Menu, BackKeyOpensTheQuitDialogUntilLevelSelectionIsFirstVisited) {
    open_menu();
    // Tries the key on the mode screen and again back on the home screen, both before level
    // selection has been visited.
    for (auto open : {&Vexo_Menus_Script_Handler::playButton, &Vexo_Menus_Script_Handler::backButton}) {
        (msh()->*open)();
        rt.input().press_back();
        rt.frame(dt);
        EXPECT_TRUE(on("/Dialogs/QuitDialog"));
        // Closed by hand, so the next round proves that the key opened it again.
        at("/Dialogs/QuitDialog")->set_active(false);
    }
    msh()->playButton();
    msh()->SinglePlayer_Mode();
    // The second step is already back on the home screen, yet the key stays without effect because
    // the flag is still set.
    for (auto step :
         {&Vexo_Menus_Script_Handler::Back_LevelSelectionScreen, &Vexo_Menus_Script_Handler::Back_ModeSelection}) {
        (msh()->*step)();
        rt.input().press_back();
        rt.frame(dt);
        EXPECT_FALSE(on("/Dialogs/QuitDialog")) << "the back key does nothing after level selection";
    }
    msh()->backButton();
    rt.input().press_back();
    rt.frame(dt);
    EXPECT_TRUE(on("/Dialogs/QuitDialog"));
}

// Each back action, from every screen switched on: the screens left on, the
// clicks and the selection interstitials.
TEST_F(Menu, BackActionsSetTheScreensInTheirTableOrder) {
    // One row per action: the method, a name for failure messages, the screens expected to stay
    // on, the clicks, and whether a selection interstitial is requested and shown.
    struct Case {
        void (Vexo_Menus_Script_Handler::*action)();
        const char* name;
        Screens on;
        int clicks;
        bool interstitial;
    };
    // Garage remains in each row because none of these actions switches it off. backButton is the
    // one row that clicks and the one that leaves VehicleSelection on.
    const Case cases[] = {
        {&Vexo_Menus_Script_Handler::backButton, "backButton", {"Home", "VehicleSelection", "Garage"}, 1, false},
        {&Vexo_Menus_Script_Handler::Back_ModeSelection, "Back_ModeSelection", {"Home", "Garage"}, 0, false},
        {&Vexo_Menus_Script_Handler::Back_Difficulty_level, "Back_Difficulty_level", {"Mode", "Garage"}, 0, true},
        {&Vexo_Menus_Script_Handler::Back_LevelSelectionScreen,
         "Back_LevelSelectionScreen",
         {"Mode", "Garage"},
         0,
         true},
        {&Vexo_Menus_Script_Handler::Back_WorldSelection_LS,
         "Back_WorldSelection_LS",
         {"LevelSelection", "Garage"},
         0,
         false},
        {&Vexo_Menus_Script_Handler::Back_WorldSelection_DS,
         "Back_WorldSelection_DS",
         {"Difficulty", "Garage"},
         0,
         true},
        {&Vexo_Menus_Script_Handler::Back_VehicleSelection_LS,
         "Back_VehicleSelection_LS",
         {"World", "Garage"},
         0,
         true},
    };
    open_menu();
    // Lets the loading screen go first, since each case checks that it is off.
    seconds(2.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With all the screens on, one that is off afterwards was switched off by the action
        // itself.
        for (const char* s : screen_names) at(screen_path(s))->set_active(true);
        // Set again for each case because backButton clears it; the check below expects the other
        // six to leave it true.
        msh()->inLevelSelection = true;
        // Drops the calls and sounds of the menu's start and of the case before, so the counts
        // belong to this action alone.
        eng::AdsClient::get().clear_calls();
        audio().clear();
        (msh()->*c.action)();
        rt.frame(dt);
        EXPECT_EQ(screens_on(), c.on);
        EXPECT_EQ(started("click"), c.clicks);
        std::vector<std::string> want;
        if (c.interstitial)
            want = {"requestInterstitialPreLoadAd:interOnSelectionAdUnitId",
                    "showInterstitialPreLoadAd:interOnSelectionAdUnitId"};
        EXPECT_EQ(interstitials(), want);
        EXPECT_EQ(msh()->inLevelSelection, c.action != &Vexo_Menus_Script_Handler::backButton);
        EXPECT_FALSE(on("/Loading/Screen"));
    }
}

// Code 4 gives engine level 2 with anti-aliasing 1; code 2 gives level 1 with none. The medium
// choice of a first start also gives level 1 with none, so only the marker and the stored code
// tell low from medium.
TEST_F(Menu, QualityCodesSetTheEngineAndTheMarkers) {
    open_menu();
    msh()->changeQuality_Settings(4);
    EXPECT_EQ(eng::QualitySettings::quality_level(), 2);
    EXPECT_EQ(eng::QualitySettings::anti_aliasing(), 1);
    EXPECT_TRUE(on("/Dialogs/SettingsDialog/Panel/HighButton/Marker"));
    EXPECT_FALSE(on("/Dialogs/SettingsDialog/Panel/MediumButton/Marker"));
    msh()->changeQuality_Settings(2);
    EXPECT_EQ(eng::QualitySettings::quality_level(), 1);
    EXPECT_EQ(eng::QualitySettings::anti_aliasing(), 0);
    EXPECT_TRUE(on("/Dialogs/SettingsDialog/Panel/LowButton/Marker"));
    EXPECT_FALSE(on("/Dialogs/SettingsDialog/Panel/HighButton/Marker"));
    EXPECT_EQ(prefs("Quality"), 2);

    audio().clear();
    // A code without a setting must leave the stored value, the marker and the engine level as
    // code 2 set them.
    msh()->changeQuality_Settings(5);
    rt.frame(dt);
    EXPECT_EQ(started("click"), 1) << "an unknown code still clicks";
    EXPECT_EQ(prefs("Quality"), 2);
    EXPECT_TRUE(on("/Dialogs/SettingsDialog/Panel/LowButton/Marker"));
    EXPECT_EQ(eng::QualitySettings::quality_level(), 1);

    // The stored choice comes back with the next menu.
    eng::Prefs::set_int("Quality", 4);
    open_menu();
    EXPECT_EQ(eng::QualitySettings::quality_level(), 2);
    EXPECT_TRUE(on("/Dialogs/SettingsDialog/Panel/HighButton/Marker"));
}

TEST_F(Menu, DialogsAndOutboundLinks) {
    open_menu();
    msh()->settingsDialoug(true);
    EXPECT_TRUE(on("/Dialogs/SettingsDialog"));
    msh()->settingsDialoug(false);
    EXPECT_FALSE(on("/Dialogs/SettingsDialog"));

    // The host records addresses and the quit request, so both can be checked after the calls.
    auto& host = *rt.recording_host();
    // All three close the dialog, but rateUSButton alone opens the store page, which is why that
    // address appears once in the list below.
    for (auto close : {&Vexo_Menus_Script_Handler::rateUSButton, &Vexo_Menus_Script_Handler::not_now_rate,
                       &Vexo_Menus_Script_Handler::dont_like_rate}) {
        msh()->RateUsDialgueActive();
        EXPECT_TRUE(on("/Dialogs/RateDialog"));
        (msh()->*close)();
        EXPECT_FALSE(on("/Dialogs/RateDialog"));
    }
    msh()->privacyButton_Click();
    msh()->moreAppsButton();
    auto* other = at("/Canvas/Home/OtherGames");
    // Called by name on the object, the way a button's stored method name would reach it.
    for (const char* game : {"train", "robot", "airjet"}) eng::call_method(*other, game, {});
    EXPECT_EQ(host.urls, (std::vector<std::string>{
                             "https://store.example/apps/details?id=com.vexo.bikerace",
                             "https://vexo-games.example/privacy-policy",
                             "https://store.example/apps/developer?id=Vexo+Games",
                             "https://store.example/apps/details?id=com.vexo.trainsim",
                             "https://store.example/apps/details?id=com.vexo.robotwars",
                             "https://store.example/apps/details?id=com.vexo.airjet",
                         }));
    // Checked before QuitGame, so the request seen afterwards comes from that call.
    EXPECT_FALSE(host.quit_requested);
    msh()->QuitGame();
    EXPECT_TRUE(host.quit_requested);
}

// A partner build picks its entry of the privacy lists at creation; without
// one the control keeps its picture.
TEST_F(Menu, PartnerBuildFlagPicksItsPrivacyEntry) {
    open_menu();
    EXPECT_EQ(at("/Canvas/Home/PrivacyButton")->get_component<eng::Image>()->sprite, "button");

    // The shipped scene is changed in memory only; the file stays as it is.
    eng::Json doc = eng::Json::parse(std::ifstream(BIKERACE_SOURCE_DIR "/content/scenes/Main_Menu.json"));
    for (auto& o : doc["objects"])
        if (o.value("name", "") == "MenuController") {
            // The controller has to be the object's first component in the scene file, because the
            // fields are written to entry 0.
            auto& c = o["components"][0];
            // Both flags are on, but the lists have three entries, so a fourth does not exist. The
            // second entry is expected: b.example and the badge picture.
            c["partnerBuild2"] = true;
            c["partnerBuild4"] = true;
            c["privacyLinks"] = {"https://a.example", "https://b.example", "https://c.example"};
            c["privacyImages"] = {"info", "badge", "star"};
        }
    // The build list takes a loader function here instead of a path. The function holds its own
    // copy of the document, so it still works after this test's variable changes.
    rt.set_build_list({{"Main_Menu", "", [doc](eng::Scene& s, std::string& e) {
                            return eng::load_scene_json(doc, "Main_Menu.json", s, e);
                        }}});
    load(0);
    EXPECT_EQ(msh()->currentPrivacyLink, "https://b.example");
    EXPECT_EQ(at("/Canvas/Home/PrivacyButton")->get_component<eng::Image>()->sprite, "badge");
}

}  // namespace

namespace {

// One list button per level of the gameplay scene, numbered in list order, each
// one scroll step wide with its lock as first child.
TEST_F(Menu, LevelListMatchesTheLevelsOfTheRace) {
    open_menu();
    // Collected as strings before the race loads, because the buttons go away with the menu scene.
    std::vector<std::string> numbers;
    for (auto& button : msh()->level) {
        ASSERT_NE(button->child(0), nullptr);
        EXPECT_EQ(button->child(0)->name(), "Lock");
        // Equal to the 300 units the list scrolls per level; another width would make the scroll
        // stop off the last open level.
        EXPECT_FLOAT_EQ(button->get_component<eng::RectTransform>()->size_delta.x, 300);
        numbers.push_back(button->find_child("Number")->get_component<eng::Text>()->text);
    }
    eng::Prefs::set_int("Selected Level", 1);
    // Build index 2 is the gameplay scene, whose handler holds one allowed time per time-race
    // level.
    load(2);
    auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    ASSERT_NE(gsh, nullptr);
    // Has to stop the test on a mismatch: a level without a button could not be chosen. The loop
    // then expects the labels to count from 1, so index 0 reads "1".
    ASSERT_EQ(numbers.size(), gsh->timeAllow.size()) << "one button per time-race level";
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], std::to_string(i + 1));
}

}  // namespace
