// How races end: the finish line, fail zones and ramming the opponent.
#include <cmath>

#include "engine/core/time.hpp"
#include "game/gameplay/Enemy_Hit_Script.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

// These tests send crossings and contacts straight to the level's colliders, then step a counted
// number of frames and read the controller's flags, dialogs and result log. A race starts with
// race(), cross() reports a collider at the finish line, and ram_opponent() reports the player
// against the opponent. The time race and the opponent race (ModePref 1) share the finish line but
// end by different rules. Waits stop just short of a deadline and then step just past it, so both
// early and late results are caught.
struct RaceEndings : RaceTest {
    static constexpr int to_dialog = 510;  // 8.5 s of real time at 60 frames a second
    int completions() { return count(results(), "level_complete"); }
    static void ram_opponent() { eng::physics_test::inject_collision(opponent_collider(), player_collider(), 5); }
};

TEST_P(RaceEndings, TimeRaceOpponentFirstThenPlayerFailsWithSecondPlaceAfterASecond) {
    race();
    cross(opponent_collider());
    EXPECT_TRUE(c().beat_player);
    cross(player_collider());
    EXPECT_TRUE(c().secondposToFail);
    // The failure is due one second after the player's crossing, so the checks sit on either side
    // of it, at 0.9 s and at 1.1 s.
    seconds(0.9);
    EXPECT_FALSE(shown(c().level_fail));
    seconds(0.2);
    EXPECT_TRUE(failed_with(c().secondReason));
}

TEST_P(RaceEndings, TimeRacePlayerFirstCompletesAfterEightAndAHalfRealSecondsWhateverTheOpponentDoes) {
    race();
    cross(player_collider());
    frames(10);
    EXPECT_EQ(eng::Time::time_scale(), 0.5f);
    auto& camera = must(must(c().rccCamera.get(), "chase camera").get_component<eng::VehicleCamera>(), "camera");
    EXPECT_EQ(camera.camera_mode(), eng::CameraMode::cinematic);
    cross(opponent_collider());
    // Ten frames have already run since the player crossed, so this reaches frame 505 of 510 and
    // the dialog must still be down. The next ten frames reach 515, past the deadline.
    frames(to_dialog - 15);
    EXPECT_FALSE(shown(c().level_complete_canvas));
    EXPECT_TRUE(kinematic());
    frames(10);
    EXPECT_TRUE(shown(c().level_complete_canvas));
    EXPECT_FALSE(shown(c().level_fail));
    // The slow motion must leave the physics step at its normal 0.02 s once the sequence is over.
    EXPECT_EQ(eng::Time::fixed_delta_time(), 0.02f);
}

TEST_P(RaceEndings, OpponentRacePlacingFollowsTheFirstRecordedCrossing) {
    for (bool player_first : {true, false}) {
        race({{GC::ModePref, 1}});
        if (player_first) cross(player_collider());
        cross(opponent_collider());
        if (!player_first) cross(player_collider());
        frames(to_dialog + 5);
        // No frame runs between the two crossings, so the placing depends on their order alone and
        // not on elapsed time.
        EXPECT_EQ(c().rank_first, player_first);
        EXPECT_TRUE(shown(c().level_complete_canvas)) << "the player always completes";
        EXPECT_EQ(shown(c().rank_first_image), player_first);
        EXPECT_EQ(shown(c().rank_second_image), !player_first);
    }
}

TEST_P(RaceEndings, SeveralTaggedCollidersRunSeveralSequencesButOneDialog) {
    race();
    cross(player_collider());
    frames(3);
    cross(player_collider());
    // The second sequence began three frames after the first. This wait ends 520 frames after the
    // second crossing, so both have run out before the completions are counted.
    frames(to_dialog + 10);
    EXPECT_EQ(completions(), 1);
    EXPECT_EQ(eng::Time::fixed_delta_time(), 0.02f);
}

TEST_P(RaceEndings, AFailZoneDuringTheCompletionSequenceFailsAtOnce) {
    race();
    cross(player_collider());
    frames(120);
    eng::physics_test::inject_trigger_enter(fail_zone(), opponent_collider());
    EXPECT_FALSE(shown(c().level_fail)) << "only the player counts";
    eng::physics_test::inject_trigger_enter(fail_zone(), player_collider());
    EXPECT_TRUE(failed_with(c().hitReason));
    // Together with the 120 frames before the failure this passes the moment the completion dialog
    // was due, which shows that the pending sequence can no longer open it.
    frames(to_dialog);
    EXPECT_FALSE(shown(c().level_complete_canvas));
}

TEST_P(RaceEndings, RammingTheOpponentEmptiesItsBarAndWinsTwoSecondsLater) {
    race();
    eng::GameObject& bar = opponent_bar();
    const float rate = in_level<Enemy_Hit_Script>("opponent").enemy_damageRate;
    float z = bar.transform().local_scale().z;
    // The small subtraction absorbs float error in the division. A quotient of 10.00001 would
    // otherwise round up to 11 rams when 10 empty the bar.
    const int to_empty = int(std::ceil(z / rate - 1e-4f));
    ASSERT_GT(to_empty, 1) << "one ram would already win";
    auto ram = [&] {
        ram_opponent();
        z -= rate;
        EXPECT_NEAR(bar.transform().local_scale().z, z, 1e-4);
    };
    // This stops one ram short of empty, and the wait after it is longer than the two-second
    // delay, so a win started too early would show up.
    for (int i = 1; i < to_empty; ++i) ram();
    seconds(2.1);
    EXPECT_EQ(completions(), 0) << "health left";
    ram();
    seconds(1.9);
    EXPECT_FALSE(shown(c().level_complete_canvas));
    seconds(0.2);
    EXPECT_TRUE(shown(c().level_complete_canvas));
    ram();  // below zero: the bar goes on down and another delay runs out
    ram();
    seconds(2.2);
    // The extra rams start further delays, but the race already has its result, so no second
    // completion is logged.
    EXPECT_EQ(completions(), 1);
}

TEST_P(RaceEndings, RammingInTheOpponentRaceChangesNothing) {
    race({{GC::ModePref, 1}});
    const float z = opponent_bar().transform().local_scale().z;
    for (int i = 0; i < 12; ++i) ram_opponent();
    EXPECT_EQ(opponent_bar().transform().local_scale().z, z);
    seconds(2.2);
    EXPECT_EQ(completions(), 0);
}

TEST_P(RaceEndings, OtherContactsDoNotHurtTheOpponent) {
    race();
    const float z = opponent_bar().transform().local_scale().z;
    eng::GameObject* car = eng::GameObject::create("Car");
    car->set_tag("TrafficCar");
    auto* collider = car->add_component<eng::BoxCollider>();
    // The contact is the same as a ram except for the other collider's tag, which is neither the
    // player's nor the opponent's.
    eng::physics_test::inject_collision(opponent_collider(), *collider, 5);
    EXPECT_EQ(opponent_bar().transform().local_scale().z, z);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RaceEndings, ::testing::Values(test::SceneKind::fixture, test::SceneKind::main_scene),
                         test::scene_name);

}  // namespace
