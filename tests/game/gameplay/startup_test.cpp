// The gameplay controller's creation, loading screen, countdown and engine start.
#include "engine/core/input.hpp"
#include "engine/core/services.hpp"
#include "engine/data/registry.hpp"
#include "engine/scene/light.hpp"
#include "engine/scene/render_settings.hpp"
#include "engine/ui/image.hpp"
#include "game/game_state/stored_keys.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/gameplay/gameplay_fixture.hpp"

using test::GameplayTest;
using GC = Game_Constant_Script;

namespace {

// Dereferences the lookup directly, so pass only objects that carry a VehicleController.
eng::VehicleController& controller(eng::GameObject* o) { return *o->get_component<eng::VehicleController>(); }

// Loads nothing in advance, since what start-up does with the stored values is the subject here:
// each test sets its own values and then calls load.
struct GameplayStartup : GameplayTest {
    // Which children of /Levels are active.
    std::vector<int> active_levels() {
        // Collects child positions, so comparing the result with a one-element list proves both
        // that the wanted level is on and that no other one is.
        std::vector<int> out;
        eng::GameObject* levels = at("/Levels");
        for (int i = 0; i < levels->child_count(); ++i)
            if (levels->child(i)->active_self()) out.push_back(i);
        return out;
    }
    eng::GameObject* opponent() { return level().opponentPlayer.get(); }
};

TEST_F(GameplayStartup, LowMemoryDevicesDropToQualityOneWithoutVsyncOrAntiAliasing) {
    struct Case {
        int memory_mb, quality, vsync, aa;
    };
    // 6100 MB is the last value treated as low memory. At 6101 MB the settings made just before
    // the load must come through unchanged.
    for (Case k : {Case{6100, 1, 0, 0}, {6101, 4, 1, 8}, {2048, 1, 0, 0}}) {
        rt.memory_override_mb() = k.memory_mb;
        // Reset before each load, because a low-memory case leaves 1, 0 and 0 behind and the 6101
        // case could then not show that start-up kept 4, 1 and 8. Passing false here also means
        // the expensive flag checked below must come from start-up's own change.
        eng::QualitySettings::set_quality_level(4, false);
        eng::QualitySettings::set_vsync_count(1);
        eng::QualitySettings::set_anti_aliasing(8);
        load();
        EXPECT_EQ(eng::QualitySettings::quality_level(), k.quality) << k.memory_mb;
        EXPECT_EQ(eng::QualitySettings::vsync_count(), k.vsync) << k.memory_mb;
        EXPECT_EQ(eng::QualitySettings::anti_aliasing(), k.aa) << k.memory_mb;
        if (k.quality == 1) {
            EXPECT_TRUE(rt.display().last_quality_change_expensive);
        }
    }
}

TEST_F(GameplayStartup, TimeRaceActivatesTheStoredLevelWithItsAllowanceAndSevenCars) {
    struct Case {
        int double_time;
        float timer;
    };
    // Only a stored value of exactly 1 doubles the 90 s allowance of level 4 to 180 s; 2 counts as
    // off.
    for (Case k : {Case{0, 90}, {1, 180}, {2, 90}}) {
        load({{GC::currentLevelpref, 4}, {GC::doubleTimePref, k.double_time}});
        EXPECT_EQ(c().selectedLevel_Prefs, 4);
        EXPECT_EQ(active_levels(), std::vector<int>{4});
        EXPECT_EQ(c().totalLevels.size(), 12u);
        EXPECT_FLOAT_EQ(timer().TimerVal, k.timer) << k.double_time;
        EXPECT_EQ(c().isDoubleTime, k.double_time == 1);
        EXPECT_TRUE(shown("/HUD/TimeBar"));
        EXPECT_TRUE(shown("/HUD/HealthPanel"));
        EXPECT_FALSE(shown("/HUD/DistancePanel"));
        auto* traffic = at("/Traffic")->get_component<eng::TrafficSpawner>();
        EXPECT_EQ(traffic->totalCars, 7);
        EXPECT_EQ(traffic->amount, 7);
    }
    EXPECT_EQ(c().Player.get(), at("/Vehicles/Bike_0"));
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    EXPECT_EQ(audio().sounding(Vexo_Sound_Manager_Script::get()->source(0)->voice_id()), "race_music");
    EXPECT_TRUE(eng::Log::contains("Hide Banner and Log Screen Event Call Sent"));
}

TEST_F(GameplayStartup, OpponentRaceRacesLevelTenOrElevenAndKeepsTheStoredLevel) {
    std::map<int, int> picked;
    // The level is picked anew on each load, so one run proves little. An even pick gives about 20
    // of each in 40 runs, and requiring 10 leaves room for chance.
    for (int run = 0; run < 40; ++run) {
        load({{GC::currentLevelpref, 4}, {GC::ModePref, 1}});
        ++picked[c().selectedLevel_Prefs];
        ASSERT_EQ(active_levels(), std::vector<int>{c().selectedLevel_Prefs});
    }
    // Must come before the lookups below: operator[] on a map inserts a missing key, which would
    // make the size 2 even if one level had never been picked.
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_GE(picked[10], 10);
    EXPECT_GE(picked[11], 10);
    // The picked level lives in the controller alone; the player's stored choice of 4 must survive
    // all the loads.
    EXPECT_EQ(stored::selected_level(), 4);
    EXPECT_FALSE(shown("/HUD/TimeBar"));
    EXPECT_TRUE(shown("/HUD/DistancePanel"));
    EXPECT_TRUE(shown("/HUD/HealthPanel"));
    EXPECT_EQ(at("/Traffic")->get_component<eng::TrafficSpawner>()->car_count(), 3);
}

TEST_F(GameplayStartup, DamageOffHidesTheHealthPanelInBothModes) {
    for (int mode : {0, 1}) {
        load({{GC::ModePref, mode}, {GC::removeDamagePref, 1}});
        EXPECT_TRUE(c().isRemoveDamage) << mode;
        EXPECT_FALSE(shown("/HUD/HealthPanel")) << mode;
        // Turning damage off must not disturb the other panel, which still depends on the mode
        // alone.
        EXPECT_EQ(shown("/HUD/DistancePanel"), mode == 1);
    }
}

TEST_F(GameplayStartup, SceneryFollowsTheStoredWorld) {
    struct Case {
        int season;
        int area;
        const char* skybox;
        const char* light;
        eng::Color fog;
    };
    const eng::Color forest{0x8f / 255.0f, 0xa8 / 255.0f, 0x8a / 255.0f, 1};
    for (Case k : {Case{0, 0, "Skybox_Forest", "/Lights/ForestLight", forest},
                   {1, 1, "Skybox_Desert", "/Lights/DesertLight", {0xd8 / 255.0f, 0xb8 / 255.0f, 0x8a / 255.0f, 1}},
                   {2, 2, "Skybox_Snow", "/Lights/SnowLight", {0xd0 / 255.0f, 0xd8 / 255.0f, 0xe4 / 255.0f, 1}}}) {
        // The area is static and outlives a load, so it is set to a value no case expects;
        // otherwise a leftover could pass for a fresh one.
        GC::area = -1;
        load({{GC::Season, k.season}});
        EXPECT_EQ(GC::area, k.area);
        EXPECT_EQ(eng::RenderSettings::skybox(), k.skybox);
        // The scene's sun is kept in two places, the render settings and the light class, and both
        // must point at the light of the current world.
        EXPECT_EQ(eng::RenderSettings::sun(), at(k.light)->get_component<eng::Light>());
        EXPECT_TRUE(shown(k.light));
        EXPECT_EQ(eng::Light::sun(), at(k.light)->get_component<eng::Light>());
        eng::Color fog = eng::RenderSettings::fog_color();
        EXPECT_NEAR(fog.r, k.fog.r, 1e-3f);
        EXPECT_NEAR(fog.b, k.fog.b, 1e-3f);
    }
    // Green is checked for the last world loaded, snow: 0xd8 is 216, and 216 / 255 is about 0.847.
    EXPECT_NEAR(eng::RenderSettings::fog_color().g, 0xd8 / 255.0f, 1e-3f);
}

TEST_F(GameplayStartup, AnUnknownWorldSwitchesNoSceneryAndKeepsTheArea) {
    load({{GC::Season, 3}});
    EXPECT_EQ(GC::area, 0) << "the value after launch";
    EXPECT_EQ(eng::RenderSettings::skybox(), "");
    EXPECT_FALSE(shown("/Lights/ForestLight"));
    EXPECT_TRUE(eng::Log::contains("unknown world 3"));
    // Starting from 2 separates keeping the area from resetting it: a reset to the launch value
    // would give 0 here.
    GC::area = 2;
    load({{GC::Season, 7}});
    EXPECT_EQ(GC::area, 2);
}

TEST_F(GameplayStartup, AStoredLevelWithoutALevelObjectFallsBackToLevelOne) {
    // The level list has 12 entries, so 12 is the first index past its end. 0 lies within the list
    // and still falls back.
    for (int stored : {0, 12, 99, -3}) {
        // Cleared for each case so that a message from an earlier load cannot satisfy the check.
        eng::Log::clear();
        load({{GC::currentLevelpref, stored}});
        EXPECT_EQ(c().selectedLevel_Prefs, 1) << stored;
        EXPECT_EQ(active_levels(), std::vector<int>{1}) << stored;
        EXPECT_FLOAT_EQ(timer().TimerVal, 120) << stored;
        EXPECT_TRUE(eng::Log::contains("no level object for level " + std::to_string(stored))) << stored;
        EXPECT_EQ(stored::selected_level(), stored) << "the stored choice is left alone";
    }
    seconds(4.2);
    EXPECT_TRUE(controller(c().Player.get()).can_drive) << "the fallback level races normally";
}

TEST_F(GameplayStartup, AVehicleIndexOutsideTheListFallsBackToVehicleZero) {
    struct Case {
        int vehicle_no;
        const char* bike;
        bool logged;
    };
    // The scene has bikes 0 and 1, so 2 is the first index past the end. The message is expected
    // just for the two replaced values.
    for (Case k : {Case{1, "/Vehicles/Bike_1", false}, {2, "/Vehicles/Bike_0", true}, {-1, "/Vehicles/Bike_0", true}}) {
        eng::Log::clear();
        // The vehicle choice is a static and not one of the stored values passed to load, so it
        // has to be set before loading.
        GC::vehicle_no = k.vehicle_no;
        load();
        rt.frame(dt);
        EXPECT_EQ(c().Player.get(), at(k.bike)) << k.vehicle_no;
        EXPECT_TRUE(shown(k.bike)) << k.vehicle_no;
        EXPECT_EQ(eng::Log::contains("no vehicle " + std::to_string(k.vehicle_no)), k.logged);
    }
}

TEST_F(GameplayStartup, AShortAllowanceTableGivesTheFallbackAllowance) {
    // The table is cut to one entry, so the lookup for level 4 runs past its end.
    load_edited([](eng::Json& doc) { controller_fields(doc)["timeAllow"] = {120}; }, {{GC::currentLevelpref, 4}});
    EXPECT_FLOAT_EQ(timer().TimerVal, float(Vexo_Gameplay_Script_Handler::fallback_allowance));
    EXPECT_TRUE(eng::Log::contains("timeAllow has no entry for level 4"));
    // Exactly a quarter of 120 is left, the edge of the top result. Reaching it shows that the
    // star limits use the fallback as well, not just the timer.
    timer().TimerVal = 30;
    c().StarsCalculation();
    EXPECT_EQ(c().stars->ea, 3) << "a quarter of the fallback allowance is 30";
}

TEST_F(GameplayStartup, ASceneWithoutLevelsOrVehiclesRunsWithoutCrashing) {
    load_edited([](eng::Json& doc) {
        // Leaves Level_0 as the sole level and no vehicles, so the usual fallbacks, level 1 and
        // vehicle 0, are absent too. The nested braces build an array holding one object with one
        // name field.
        entry(doc, {"Levels"})["children"] = eng::Json::array({{{"name", "Level_0"}}});
        controller_fields(doc)["VehicleNo"] = eng::Json::array();
    });
    // Longer than the countdown, so the moment when the race would start is also passed without a
    // player.
    seconds(5);
    EXPECT_EQ(c().returnCurrentLevelViewModel(), nullptr);
    EXPECT_FALSE(c().Player);
    c().initializeObjective_Text();
    c().level_complete_dailoug();
    EXPECT_TRUE(eng::Log::contains("no level object"));
}

TEST_F(GameplayStartup, LoadingScreenThenFourSecondCountdownEndsInStartEngine) {
    load();
    eng::GameObject* player = c().Player.get();
    EXPECT_TRUE(shown("/HUD/Loading"));
    seconds(0.1);
    EXPECT_FALSE(shown("/HUD/Loading"));
    EXPECT_EQ(count(effects(), "countdown"), 1);
    auto* fade = at("/HUD/ScreenFade")->get_component<eng::Image>();
    seconds(0.5);
    // The fade starts as the loading screen goes, by 0.1 s. At 0.6 s about half of its one second
    // has run, hence an alpha near 0.5.
    EXPECT_NEAR(fade->alpha(), 0.5f, 0.05f) << "fading out over 1 s";
    seconds(0.5);
    EXPECT_FALSE(shown("/HUD/ScreenFade"));
    EXPECT_TRUE(shown("/HUD/CountDown/3"));
    // From here the clock reads 1.1 s, and each one-second step lands just inside the showing of
    // the next digit: 2 at 2.1 s and 1 at 3.1 s.
    seconds(1);
    EXPECT_FALSE(shown("/HUD/CountDown/3"));
    EXPECT_TRUE(shown("/HUD/CountDown/2"));
    seconds(1);
    EXPECT_TRUE(shown("/HUD/CountDown/1"));
    EXPECT_FALSE(controller(player).can_drive);
    EXPECT_FALSE(controller(opponent()).can_drive);
    EXPECT_TRUE(shown("/HUD/EngineButton"));
    EXPECT_FALSE(shown("/HUD/RccCanvas/Controls"));
    // Brackets the start: 3.1 + 0.95 = 4.05 s is still too early, and 0.1 s later the engine must
    // have started.
    seconds(0.95);
    EXPECT_FALSE(controller(player).can_drive) << "4.05 s: not yet";
    seconds(0.1);
    EXPECT_FALSE(shown("/HUD/CountDown"));
    EXPECT_TRUE(controller(player).can_drive);
    EXPECT_TRUE(controller(opponent()).can_drive);
    EXPECT_FALSE(shown("/HUD/EngineButton"));
    EXPECT_TRUE(shown("/HUD/RccCanvas/Controls"));
    ASSERT_TRUE(c().bikeAnimController);
    EXPECT_EQ(c().bikeAnimController->game_object().path(), player->path());
    EXPECT_TRUE(c().bikeAnimController->CharAnim->get_bool("Start"));
    EXPECT_EQ(count(effects(), "race_start"), 1);
}

TEST_F(GameplayStartup, ACutSceneLevelShowsItsObjectiveInsteadOfTheCountdown) {
    load({{GC::currentLevelpref, 2}});
    // The objective is due at the point where other levels start the engine, so the same pair of
    // times, 4.05 s and 4.15 s, brackets it.
    seconds(4.05);
    EXPECT_FALSE(shown("/HUD/ObjectiveDialog"));
    seconds(0.1);
    EXPECT_TRUE(shown("/HUD/ObjectiveDialog"));
    EXPECT_EQ(c().objectives->text, "Watch the opening, then ride");
    EXPECT_TRUE(c().showingPrimaryObjectives);
    seconds(2);
    EXPECT_EQ(count(effects(), "countdown"), 0);
    EXPECT_FALSE(controller(c().Player.get()).can_drive) << "the engine-start control starts this level";
    // StartEngine is reached by name through the controller object. No frame follows, so driving
    // must be enabled within the call itself.
    ASSERT_TRUE(eng::call_method(*at("/GameplayController"), "StartEngine", {}));
    EXPECT_TRUE(controller(c().Player.get()).can_drive);
    EXPECT_FALSE(shown("/HUD/EngineButton"));
}

TEST_F(GameplayStartup, TheBackKeyPausesDuringTheCountdown) {
    load();
    seconds(2);
    // At 2 s the countdown is still running. The press is handled in the frame that follows, so
    // the dialog is checked after it.
    rt.input().press_back();
    rt.frame(dt);
    EXPECT_TRUE(shown("/HUD/PauseDialog"));
    EXPECT_FALSE(shown("/HUD/GP1"));
    EXPECT_TRUE(eng::Log::contains("pause_game_play"));
}

TEST_F(GameplayStartup, TheTestSwitchesCallTheResultsOnceAndClearThemselves) {
    load();
    // The switch is polled in the frame update, so setting it has no effect until a frame runs.
    c().level_fail_test = true;
    rt.frame(dt);
    EXPECT_FALSE(c().level_fail_test);
    EXPECT_TRUE(shown("/LevelFail"));
    // Loads again so that completion starts from a fresh scene and not from one that has already
    // failed.
    load();
    c().level_complete_test = true;
    rt.frame(dt);
    EXPECT_FALSE(c().level_complete_test);
    EXPECT_TRUE(shown("/LevelComplete"));
}

}  // namespace
