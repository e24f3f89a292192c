// The on-screen driving pads of the real gameplay scene act while a finger holds
// them and let go on release, wherever the release happens.
#include "engine/ui/ui_input.hpp"
#include "game/gameplay/CharacterControllerBikeScript.hpp"
#include "kits/vehicle/driving_controls.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/scene/main_scene_fixture.hpp"

namespace {

// Holds, slides and lifts fingers on the driving pads and follows each touch to the control
// outputs, the rider's pose flags and the bike's speed. SetUp rides out the countdown of level 1,
// so every test begins with a drivable bike and the controls switched on. Tests then move fingers
// through pointer and finger, which set the touch and run frames before anything is checked. The
// cached pointers belong to the scene loaded in SetUp.
struct DrivingPads : test::MainSceneTest {
    eng::VehicleController* vc = nullptr;
    eng::DrivingControls* dc = nullptr;
    CharacterControllerBikeScript* rider = nullptr;

    void SetUp() override {
        MainSceneTest::SetUp();
        load_level(1);
        vc = gsh()->Player->get_component<eng::VehicleController>();
        ASSERT_NE(vc, nullptr);
        eng::GameObject* pads = at("/Canvas/RccCanvas/Controls");
        ASSERT_NE(pads, nullptr);
        // Waits for both conditions, as the tests need a bike that may drive and controls that are
        // on. The limit of 600 frames turns a stuck countdown into a failure instead of an endless
        // loop.
        for (int i = 0; i < 600 && !(vc->can_drive && pads->active_in_hierarchy()); ++i) rt.frame(dt);
        ASSERT_TRUE(vc->can_drive && pads->active_in_hierarchy()) << "the countdown never handed over";
        dc = at("/Canvas/RccCanvas")->get_component<eng::DrivingControls>();
        rider = gsh()->bikeAnimController.get();
        ASSERT_NE(rider, nullptr);
        ASSERT_EQ(dc->control_scheme, 0) << "the pads belong to the button scheme";
    }
    eng::Vec2 centre(const char* pad) {
        eng::GameObject* o = at(std::string("/Canvas/RccCanvas/Controls/TouchPads/") + pad);
        return rt.service<eng::UiInput>().screen_rect_of(*o).center();
    }
    // The UI routes the pointer after the frame's updates, so the controls see it a
    // frame later: the default wait is two frames.
    void pointer(eng::Vec2 p, bool held, double s = 2 * dt) { finger(1, p, held, s); }
    // The id tells fingers apart. Calling again with the same id and held still true moves that
    // finger, which is how a slide is made; held false lifts it at the given point.
    void finger(std::int64_t id, eng::Vec2 p, bool held, double s = 2 * dt) {
        rt.input().set_touch(id, p, held);
        seconds(s);
    }
};

TEST_F(DrivingPads, TheGasPadRidesWhileHeldAndStopsDrivingOnRelease) {
    const eng::Vec2 gas = centre("GasButton");
    pointer(gas, true, 2);
    EXPECT_EQ(dc->throttle_output, 1);
    EXPECT_TRUE(rider->forward) << "the rider tucks in while the pad is held";
    // Kept to compare with the speed a second after the release.
    const float moving = vc->speed;
    EXPECT_GT(moving, 20) << "two seconds of throttle";

    pointer(gas, false);
    EXPECT_EQ(dc->throttle_output, 0) << "the release lets go: no latched throttle";
    EXPECT_FALSE(rider->forward);
    seconds(1);
    EXPECT_LT(vc->speed, moving) << "nothing drives the bike any more";
}

TEST_F(DrivingPads, SlidingOffAPadKeepsItUntilTheFingerLifts) {
    const eng::Vec2 brake = centre("BrakeButton");
    pointer(brake, true, 0.2);
    // Same finger, still held, at a point off the pad: a slide, not a second press.
    pointer({640, 300}, true, 0.2);
    EXPECT_EQ(dc->brake_output, 1) << "still held after sliding off";
    EXPECT_TRUE(rider->back);
    pointer({640, 300}, false);
    EXPECT_EQ(dc->brake_output, 0) << "the release off the pad lets it go";
    EXPECT_FALSE(rider->back);
}

TEST_F(DrivingPads, ASteeringPadOverAHeldKeyLetsGoOfItsOwnInputOnly) {
    // Held for the whole test as a second source of input, so that releasing the pad can be seen
    // to clear the steering and leave the throttle alone.
    rt.input().set_key("up", true);
    const eng::Vec2 right = centre("RightButton");
    pointer(right, true, 1);
    EXPECT_GT(dc->steer_output, 0.8f) << "near full lock (less the faster the bike goes)";
    EXPECT_TRUE(rider->right);
    // Steering gets longer to settle than the pedals: a full second here, against the default two
    // frames after a gas release.
    pointer(right, false, 1);
    EXPECT_EQ(dc->steer_output, 0);
    EXPECT_FALSE(rider->right);
    EXPECT_EQ(dc->throttle_output, 1) << "the key is still held";
    EXPECT_GT(vc->speed, 20);
}

TEST_F(DrivingPads, HidingThePadsMidPressLetsGo) {
    // The finger is never lifted in this test, so the release can come only from the pads being
    // hidden.
    pointer(centre("LeftButton"), true, 0.5);
    ASSERT_LT(dc->steer_output, 0);
    ASSERT_TRUE(rider->left);
    gsh()->RccControlsDeActive();  // what a result does
    rt.frame(dt);
    EXPECT_FALSE(rider->left);
    // The rider's flag must clear within one frame, but the steering output is given half a second
    // to return to zero.
    seconds(0.5);
    EXPECT_EQ(dc->steer_output, 0);
}

TEST_F(DrivingPads, GasHeldByOneFingerWhileAnotherSteers) {
    finger(1, centre("GasButton"), true, 1);
    finger(2, centre("LeftButton"), true, 0.5);
    EXPECT_EQ(dc->throttle_output, 1);
    EXPECT_LT(dc->steer_output, 0);
    EXPECT_TRUE(rider->forward && rider->left);
    // Lifting finger 2 must end only the press that finger 2 began.
    finger(2, centre("LeftButton"), false, 1);
    EXPECT_EQ(dc->steer_output, 0);
    EXPECT_FALSE(rider->left);
    EXPECT_EQ(dc->throttle_output, 1) << "the gas finger still holds";
    EXPECT_GT(vc->speed, 10);
    finger(1, centre("GasButton"), false);
    EXPECT_EQ(dc->throttle_output, 0);
}

TEST_F(DrivingPads, PadsAndSchemeSelectorsShowForTouchAndHideForKeysAndControllers) {
    eng::GameObject* pads = at("/Canvas/RccCanvas/Controls/TouchPads");
    eng::GameObject* schemes = at("/Canvas/GP3/TouchSchemes");
    ASSERT_TRUE(pads && schemes);
    // The Controls parent is already on after SetUp; the pads beneath it have their own switch
    // that waits for a touch.
    EXPECT_FALSE(pads->active_in_hierarchy()) << "no touch yet: a keyboard or controller player";
    EXPECT_FALSE(schemes->active_in_hierarchy());
    // The first touch shows them, and already presses the pad under it.
    finger(1, centre("GasButton"), true, 0.5);
    EXPECT_TRUE(pads->active_in_hierarchy());
    EXPECT_TRUE(schemes->active_in_hierarchy());
    EXPECT_EQ(dc->throttle_output, 1);
    // A key takes over: the pads go, and the held gas lets go with them.
    rt.input().set_key("up", true);
    seconds(2 * dt);
    EXPECT_FALSE(pads->active_in_hierarchy());
    EXPECT_FALSE(rider->forward) << "the hidden pad's up came";
    EXPECT_EQ(dc->control_scheme, 0) << "hiding changes no scheme";
    // Finger 1 has been down since the first touch, so it is lifted along with the key to make
    // finger 2 a fresh press.
    finger(1, centre("GasButton"), false);
    rt.input().set_key("up", false);
    finger(2, {640, 300}, true);
    EXPECT_TRUE(pads->active_in_hierarchy());
    // Controller buttons come in through the same key call, and must hide the pads as a keyboard
    // key does.
    rt.input().set_key("pad_a", true);
    seconds(2 * dt);
    EXPECT_FALSE(pads->active_in_hierarchy());
    // The scheme rules run on underneath: tilt set while hidden shows its selector once touched.
    gsh()->TiltControlsActive();
    EXPECT_EQ(dc->control_scheme, 1);
    // active_self looks at the object's own switch only, so the selector can be on while its
    // hidden parent keeps it off the screen.
    EXPECT_TRUE(gsh()->steeringButton->active_self());
    finger(2, {640, 300}, false);
    // pad_a is still held here; a new touch is enough to bring the selectors back.
    finger(3, {640, 300}, true);
    EXPECT_TRUE(gsh()->steeringButton->active_in_hierarchy());
    // With tilt in use, only the button for going back to steering is offered.
    EXPECT_FALSE(gsh()->tiltButton->active_in_hierarchy());
}

}  // namespace
