// The rider's animator and held poses, the close-call zone, distance checkpoints
// and camera-turn zones.
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_testing.hpp"
#include "game/gameplay/Distance_Calculate_Script.hpp"
#include "game/gameplay/Distance_Covered_Script.hpp"
#include "game/gameplay/Turn_Cameras_Script.hpp"
#include "game/gameplay/stuntcontrollerScriptPlayer.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "tests/game/gameplay/gameplay_fixture.hpp"

using test::GameplayTest;
using GC = Game_Constant_Script;

namespace {

// Loads level 1 in time-race form and leaves each test with a race already under way. The
// accessors look objects up again on each call and dereference the result directly, so they need
// the loaded scene and a rider whose controller has been set.
struct RiderAndZones : GameplayTest {
    void SetUp() override {
        GameplayTest::SetUp();
        load({{GC::currentLevelpref, 1}});
        // Outlasts the countdown: the start-up tests find the vehicles still held at 4.05 s and
        // released by 4.15 s, with bikeAnimController set by then, which rider() relies on.
        seconds(4.2);
        // Drops the clips started while loading and counting down, because the tests below compare
        // whole clip lists and not just single entries.
        audio().clear();
    }
    CharacterControllerBikeScript& rider() { return *c().bikeAnimController; }
    eng::Animator& anim() { return *rider().CharAnim; }
    eng::Collider& collider(const std::string& path) { return *at(path)->get_component<eng::Collider>(); }
    eng::Collider& player_collider() { return collider(c().Player->path() + "/Body/Collider"); }
    eng::Collider& enemy_collider() { return collider(level().opponentPlayer->path() + "/Body/Collider"); }
    // A static box standing in for something that drives through a zone.
    eng::Collider& thing(const std::string& name, const std::string& tag = "Untagged") {
        auto* o = eng::GameObject::create(name);
        o->set_tag(tag);
        // Parked at x = 50 because contact is not what triggers the zones here: the tests inject
        // the enter event themselves. Each call makes a new object, so several may share a name.
        o->transform().set_position({50, 0, 0});
        return *o->add_component<eng::BoxCollider>();
    }
    eng::VehicleCamera& camera() { return *at("/RCC Camera")->get_component<eng::VehicleCamera>(); }
};

TEST_F(RiderAndZones, TheRiderMirrorsTheInputsUntilAStuntHoldsThePose) {
    rider().setForward(true);
    rider().setRight(true);
    rt.frame(dt);
    EXPECT_TRUE(anim().get_bool("Run"));
    EXPECT_TRUE(anim().get_bool("RightCheck"));

    rider().Startstunt();
    EXPECT_TRUE(anim().get_bool("stunt"));
    // Either stunt pose is acceptable, so the test pins the range and not one value.
    int index = anim().get_integer("stuntIndex");
    EXPECT_TRUE(index == 1 || index == 2) << index;
    rider().setLeft(true);
    rt.frame(dt);
    EXPECT_FALSE(rider().left) << "inputs are dropped while the pose holds";
    EXPECT_FALSE(rider().forward);
    EXPECT_FALSE(anim().get_bool("LeftCheck"));
    // Two layers differ during the hold: the rider's own input flags are cleared, while the
    // animator bools stay frozen at their last values.
    EXPECT_TRUE(anim().get_bool("Run")) << "the animator keeps what it had";

    // The close-call zone's StuntEnd lets go of the pose.
    at(c().Player->path() + "/CloseCall")->get_component<stuntcontrollerScriptPlayer>()->StuntEnd();
    EXPECT_FALSE(anim().get_bool("stunt"));
    rider().setLeft(true);
    rt.frame(dt);
    EXPECT_TRUE(anim().get_bool("LeftCheck"));
    // The forward input given before the stunt was dropped during the hold and is not brought
    // back. Only left was set again, so Run now falls to false.
    EXPECT_FALSE(anim().get_bool("Run"));
    EXPECT_EQ(audio().clips_started(c().Player->path() + "/Rider"), std::vector<std::string>{"stunt"});
}

TEST_F(RiderAndZones, ACrashHoldsTheRiderAndReleasingItHandsBackTheInputs) {
    rider().setForward(true);
    rt.frame(dt);
    rider().crashed(true);
    EXPECT_TRUE(anim().get_bool("Crash"));
    // No frame runs between crashed(true) and these checks, so the call itself must update the
    // animator. Unlike the stunt pose, which leaves Run as it was, a crash clears it at once.
    EXPECT_FALSE(anim().get_bool("Run"));
    EXPECT_TRUE(rider().stuntChecker);
    rider().setBack(true);
    rt.frame(dt);
    EXPECT_FALSE(anim().get_bool("back"));
    rider().crashed(false);
    // The input is given a second time because one made during a hold is not expected to survive
    // until the release.
    rider().setBack(true);
    rt.frame(dt);
    EXPECT_TRUE(anim().get_bool("back"));
    EXPECT_FALSE(anim().get_bool("Crash")) << "follows crash, now false";
}

TEST_F(RiderAndZones, TheVictoryPoseHasNoEndOfItsOwn) {
    rider().Startwin();
    EXPECT_TRUE(anim().get_bool("win"));
    int index = anim().get_integer("winindex");
    EXPECT_GE(index, 1);
    EXPECT_LE(index, 3);
    rider().setForward(true);
    // Two seconds of frames with forward requested and no releasing call: the hold must still be
    // on afterwards, so nothing in the pose times it out.
    seconds(2);
    EXPECT_TRUE(rider().stuntChecker);
    EXPECT_FALSE(anim().get_bool("Run"));
    rider().TrafficCarHitSound();
    // The hit sound still plays while the victory pose holds, and the list also fixes the order of
    // the two clips.
    EXPECT_EQ(audio().clips_started(c().Player->path() + "/Rider"), (std::vector<std::string>{"win", "traffic_hit"}));
}

TEST_F(RiderAndZones, TheCloseCallZoneSoundsForTrafficByNameAndForObstaclesByTag) {
    eng::Collider& zone = collider(c().Player->path() + "/CloseCall");
    struct Case {
        const char* name;
        const char* tag;
        int sounds;
    };
    // The name check and the hurdle tag count separately, so an ambulance tagged hurdle sounds
    // twice. The TrafficCar tag alone is not enough: TRAFFIC_004 carries it and stays silent,
    // while an untagged ambulance sounds.
    for (Case k : {Case{"TRAFFIC_001 Body", "TrafficCar", 1},
                   {"TRAFFIC_002 Body", "TrafficCar", 1},
                   {"TRAFFIC_003 Body", "TrafficCar", 1},
                   {"Transport_Truck_01", "TrafficCar", 1},
                   {"AMBULANCE Body", "Untagged", 1},
                   {"Rock", "hurdle", 1},
                   {"AMBULANCE Body", "hurdle", 2},
                   {"Tree", "Untagged", 0},
                   {"TRAFFIC_004 Body", "TrafficCar", 0}}) {
        // Cleared for each case so that the count covers one entry and does not add up over the
        // table.
        audio().clear();
        eng::physics_test::inject_trigger_enter(zone, thing(k.name, k.tag));
        EXPECT_EQ(count(audio().clips_started(c().Player->path() + "/CloseCall"), "close_call"), k.sounds)
            << k.name << " / " << k.tag;
    }
}

TEST_F(RiderAndZones, ACheckpointMovesTheBarAndMarkerOfWhoeverPassesIt) {
    eng::Collider& zone = collider("/Levels/Level_1/Checkpoint");
    auto* checkpoint = zone.get_component<Distance_Calculate_Script>();
    auto* player_record = c().Player->get_component<Distance_Covered_Script>();
    auto* enemy_record = level().opponentPlayer->get_component<Distance_Covered_Script>();
    struct Case {
        float p, x;
    };
    // The marker moves linearly over 290 units from -138: x = -138 + 290 * p, so 0.5 gives -138 +
    // 145 = 7 and 1 gives 152.
    for (Case k : {Case{0, -138}, {0.5f, 7}, {1, 152}}) {
        // Rewriting the percentage lets one checkpoint stand for the start, middle and end of the
        // track.
        checkpoint->percentage_complete = k.p;
        eng::physics_test::inject_trigger_enter(zone, player_collider());
        EXPECT_FLOAT_EQ(player_record->Player_distance, k.p);
        EXPECT_FLOAT_EQ(c().player_DistanceFiller->fill_amount, k.p);
        eng::Vec3 icon = at("/HUD/DistancePanel/PlayerIcon")->transform().local_position();
        EXPECT_NEAR(icon.x, k.x, 1e-3f);
        EXPECT_EQ(icon.y, 11);

        // The same zone must tell the two bikes apart by the collider that enters: the enemy has
        // its own record field, bar and icon, and its icon keeps y = -11 where the player's keeps
        // 11.
        eng::physics_test::inject_trigger_enter(zone, enemy_collider());
        EXPECT_FLOAT_EQ(enemy_record->Enemy_distance, k.p);
        EXPECT_FLOAT_EQ(c().enemy_DistanceFiller->fill_amount, k.p);
        eng::Vec3 enemy = at("/HUD/DistancePanel/EnemyIcon")->transform().local_position();
        EXPECT_NEAR(enemy.x, k.x, 1e-3f);
        EXPECT_EQ(enemy.y, -11);
    }
    // Anything else passing changes nothing.
    checkpoint->percentage_complete = 0.25f;
    // Both records still hold 1 from the last case, so a stray update from this car would show up
    // as 0.25.
    eng::physics_test::inject_trigger_enter(zone, thing("TRAFFIC_001 Body", "TrafficCar"));
    EXPECT_FLOAT_EQ(player_record->Player_distance, 1);
    EXPECT_FLOAT_EQ(c().enemy_DistanceFiller->fill_amount, 1);
}

TEST_F(RiderAndZones, TheBikeRidingThroughACheckpointReportsItsProgress) {
    eng::Collider& zone = collider("/Levels/Level_1/Checkpoint");
    // The bike is put inside the zone here instead of having an event injected. The percentage is
    // not set by the test, so 0.5 is the loaded checkpoint's own value and 7 is the marker
    // position that follows from it.
    eng::physics_test::place_inside(*c().Player, player_collider(), zone, rt);
    EXPECT_FLOAT_EQ(c().Player->get_component<Distance_Covered_Script>()->Player_distance, 0.5f);
    EXPECT_NEAR(at("/HUD/DistancePanel/PlayerIcon")->transform().local_position().x, 7, 1e-3f);
}

TEST_F(RiderAndZones, CameraTurnZonesPullTheCameraInAndLeavingAlwaysRestoresTheUsualView) {
    eng::Collider& zone = collider("/Levels/Level_1/TurnZone");
    // A second turn zone is built by hand so that the bike can be in two at once. Its box has to
    // be a trigger, like the zone of the level.
    auto* second = eng::GameObject::create("Second turn");
    second->add_component<eng::BoxCollider>()->is_trigger = true;
    second->add_component<Turn_Cameras_Script>();
    eng::Collider& overlapping = *second->get_component<eng::Collider>();

    eng::physics_test::inject_trigger_enter(zone, thing("TRAFFIC_001 Body", "TrafficCar"));
    EXPECT_FLOAT_EQ(camera().third_person_distance, 3.2f) << "only the player counts";
    eng::physics_test::inject_trigger_enter(zone, player_collider());
    EXPECT_FLOAT_EQ(camera().third_person_distance, 3);
    EXPECT_FLOAT_EQ(camera().third_person_height, 2);
    eng::physics_test::inject_trigger_enter(overlapping, player_collider());
    // The bike has entered both zones and leaves one. The usual distance of 3.2 and height of 1.4
    // come back although the second zone has not been left, so zones are not counted or nested.
    eng::physics_test::inject_trigger_exit(zone, player_collider());
    EXPECT_FLOAT_EQ(camera().third_person_distance, 3.2f) << "the first exit already restores";
    EXPECT_FLOAT_EQ(camera().third_person_height, 1.4f);
}

}  // namespace
