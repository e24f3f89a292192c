// Driving controls, camera and reset buttons, turn buttons and the objective dialog.
#include "engine/data/registry.hpp"
#include "kits/vehicle/driving_controls.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/gameplay/gameplay_fixture.hpp"

using test::GameplayTest;
using GC = Game_Constant_Script;

namespace {

// Each test starts on a loaded level with the engine running and an empty sound record, so the
// click counts below include only what the test itself caused.
struct GameplayControls : GameplayTest {
    void SetUp() override {
        GameplayTest::SetUp();
        load();
        // The wait carries the level past the engine start, after which the controller has its
        // rider. A test that wants the state before that loads again and leaves out the wait.
        seconds(4.2);
        audio().clear();
    }
    // Calls the controller by method name, so a name that cannot be resolved or an argument that
    // does not fit fails with the error text. The ASSERT leaves only this helper; the calling test
    // goes on.
    void call(const char* method, eng::MethodArg arg = {}) {
        std::string error;
        ASSERT_TRUE(eng::call_method(*at("/GameplayController"), method, arg, &error)) << error;
    }
    bool buttons_shown() { return shown("/HUD/GP1") && shown("/HUD/GP2") && shown("/HUD/GP3"); }
    // Not the opposite of buttons_shown: with only one or two of the groups visible both return
    // false, so a half-hidden HUD fails either check.
    bool buttons_hidden() { return !shown("/HUD/GP1") && !shown("/HUD/GP2") && !shown("/HUD/GP3"); }
};

TEST_F(GameplayControls, TheSchemeSelectorsAlternateBetweenButtonsAndTilt) {
    auto* dc = at("/HUD/RccCanvas")->get_component<eng::DrivingControls>();
    struct Case {
        const char* action;
        int scheme;
        bool steering, tilt;
    };
    // Start on tilt so every row changes something.
    for (Case k : {Case{"TiltControlsActive", 1, true, false},
                   {"ArrowsControlsActive", 0, false, true},
                   {"TiltControlsActive", 1, true, false},
                   {"SteeringControlsActive", 0, false, true}}) {
        // Switched on again for each row, so that the hidden state checked below must come from
        // this call and not from an earlier one.
        at("/HUD/ArrowButton")->set_active(true);
        call(k.action);
        EXPECT_EQ(dc->control_scheme, k.scheme) << k.action;
        EXPECT_FALSE(shown("/HUD/ArrowButton")) << k.action;
        EXPECT_EQ(shown("/HUD/SteeringButton"), k.steering) << k.action;
        EXPECT_EQ(shown("/HUD/TiltButton"), k.tilt) << k.action;
    }
    EXPECT_EQ(count(effects(), "click"), 4);
}

TEST_F(GameplayControls, TheCameraButtonMovesTheChaseCameraToItsNextMode) {
    auto* cam = at("/RCC Camera")->get_component<eng::VehicleCamera>();
    int before = cam->mode;
    call("ChangeCameraButton");
    // There are four modes and the step wraps around: from mode 3 the next one is 0.
    EXPECT_EQ(cam->mode, (before + 1) % 4);
    EXPECT_EQ(count(effects(), "click"), 1);
}

TEST_F(GameplayControls, TheResetButtonRightsAnOverturnedBike) {
    eng::GameObject* bike = c().Player.get();
    // A roll of 100 degrees puts the bike just past its side, with its up vector pointing slightly
    // below the horizon. The frame after it lets the vehicle controller take notice.
    bike->transform().set_rotation(eng::Quat::euler(0, 0, 100));
    rt.frame(dt);
    auto* vc = bike->get_component<eng::VehicleController>();
    ASSERT_TRUE(vc->overturned());
    call("ResetCarButton");
    seconds(0.5);
    EXPECT_FALSE(vc->overturned());
    // An up component above 0.95 means a lean of less than about 18 degrees, which is stricter
    // than merely no longer being overturned.
    EXPECT_GT(bike->transform().up().y, 0.95f);
    EXPECT_EQ(count(effects(), "click"), 1);
}

TEST_F(GameplayControls, TurnButtonsHoldTheRidersInputsWithoutAClick) {
    auto& rider = *c().bikeAnimController;
    struct Case {
        const char* action;
        // A pointer to a data member lets each row name the rider's flag it expects, next to the
        // animator parameter that has to follow it.
        bool CharacterControllerBikeScript::*flag;
        const char* parameter;
    };
    for (Case k : {Case{"TurnUp", &CharacterControllerBikeScript::forward, "Run"},
                   {"TurnBack", &CharacterControllerBikeScript::back, "back"},
                   {"TurnLeft", &CharacterControllerBikeScript::left, "LeftCheck"},
                   {"TurnRight", &CharacterControllerBikeScript::right, "RightCheck"}}) {
        call(k.action, true);
        rt.frame(dt);
        EXPECT_TRUE(rider.*k.flag) << k.action;
        EXPECT_TRUE(rider.CharAnim->get_bool(k.parameter)) << k.action;
        // The release is a second call with false. A frame is run after each call because the
        // animator parameter is checked only once the rider has been updated.
        call(k.action, false);
        rt.frame(dt);
        EXPECT_FALSE(rider.CharAnim->get_bool(k.parameter)) << k.action;
    }
    EXPECT_EQ(count(effects(), "click"), 0);
}

TEST_F(GameplayControls, TurnButtonsBeforeTheEngineStartsHaveNoRiderToMove) {
    // Loads the level afresh without waiting for the engine, so the controller has no rider yet.
    // Both calls below must get by with the empty reference.
    load();
    c().TurnLeft(true);
    c().winanimationCall();
    rt.frame(dt);
    EXPECT_FALSE(c().bikeAnimController);
    // The rider component is already on the player and only the controller's reference is empty,
    // so the turn must not have reached it.
    EXPECT_FALSE(c().Player->get_component<CharacterControllerBikeScript>()->left);
}

TEST_F(GameplayControls, OkOnTheObjectiveHidesTheButtonsForTwoSecondsEachTime) {
    call("initializeObjective_Text");
    EXPECT_TRUE(shown("/HUD/ObjectiveDialog"));
    EXPECT_EQ(c().objectives->text, "Reach the finish before the time runs out");
    EXPECT_TRUE(c().showingPrimaryObjectives);

    call("Ok_dailoug_pressed");
    EXPECT_FALSE(shown("/HUD/ObjectiveDialog"));
    EXPECT_TRUE(buttons_hidden());
    EXPECT_EQ(count(effects(), "click"), 1);
    // The two waits enclose the two seconds: the buttons are still hidden at 1.95 s and back at
    // 2.05 s.
    seconds(1.95);
    EXPECT_TRUE(buttons_hidden());
    seconds(0.1);
    EXPECT_TRUE(buttons_shown());

    // A secondary objective later in the level: its OK hides the buttons again.
    call("initializeObjective_Text_int", 1);
    EXPECT_TRUE(shown("/HUD/ObjectiveDialog"));
    EXPECT_EQ(c().objectives->text, "Stay ahead of the rival");
    call("Ok_dailoug_pressed");
    EXPECT_TRUE(buttons_hidden());
    seconds(2.05);
    EXPECT_TRUE(buttons_shown());
}

TEST_F(GameplayControls, OkBeforeAnyPrimaryObjectiveLeavesTheButtons) {
    // Only a secondary objective is shown here, so showingPrimaryObjectives stays false and OK
    // just closes the dialog. In the test above a primary objective came first, and there OK hides
    // the buttons even for the secondary one.
    call("showSecondaryObjectives", 0);
    EXPECT_EQ(c().objectives->text, "Mind the truck");
    EXPECT_FALSE(c().showingPrimaryObjectives);
    call("Ok_dailoug_pressed");
    EXPECT_FALSE(shown("/HUD/ObjectiveDialog"));
    EXPECT_TRUE(buttons_shown());
}

TEST_F(GameplayControls, AMissingSecondaryObjectiveKeepsTheTextAndSaysSo) {
    // Puts a known text in the dialog first, so that the failed lookup of index 5 can be seen to
    // leave both the text and the dialog alone.
    call("showPrimaryObjectives");
    call("showSecondaryObjectives", 5);
    EXPECT_EQ(c().objectives->text, "Reach the finish before the time runs out");
    EXPECT_TRUE(shown("/HUD/ObjectiveDialog"));
    EXPECT_TRUE(eng::Log::contains("no secondary objective 5"));
}

TEST_F(GameplayControls, TheDrivingControlsFollowRccControlsActiveAndDeActive) {
    call("RccControlsDeActive");
    EXPECT_FALSE(shown("/HUD/RccCanvas/Controls"));
    call("RccControlsActive");
    EXPECT_TRUE(shown("/HUD/RccCanvas/Controls"));
}

}  // namespace
