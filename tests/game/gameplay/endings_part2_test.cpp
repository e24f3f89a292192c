// How races end: the finish line, fail zones and ramming the opponent.
#include "engine/core/time.hpp"
#include "game/gameplay/Enemy_Hit_Script.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "tests/game/gameplay/part2_helpers.hpp"

using test::RaceTest;

namespace {

// Checks how a race ends by handing trigger and collision contacts straight to the colliders, so
// no vehicle has to be driven to the line. A test starts a race, injects contacts in a chosen
// order, advances the clock in 1/60 s frames and reads the controller's flags and dialogs. Timed
// outcomes are checked just before and just after their deadline. The order of crossings matters,
// because the first one decides the placing.
struct RaceEndings : RaceTest {
    static constexpr int to_dialog = 510;  // 8.5 s of real time at 60 frames a second
    // Counts completions by their result sound; race() clears the recorder, so earlier sounds are
    // left out.
    int completions() { return count(results(), "level_complete"); }
};

TEST_F(RaceEndings, TimeRaceOpponentFirstThenPlayerFailsWithSecondPlaceAfterASecond) {
    race();
    cross(opponent_collider());
    EXPECT_TRUE(c().beat_player);
    cross(player_collider());
    EXPECT_TRUE(c().secondposToFail);
    // 54 frames, then 12 more: the one-second delay ends between the two checks.
    seconds(0.9);
    EXPECT_FALSE(shown("/LevelFail"));
    seconds(0.2);
    EXPECT_TRUE(failed_with("SecondReason"));
}

TEST_F(RaceEndings, TimeRacePlayerFirstCompletesAfterEightAndAHalfRealSecondsWhateverTheOpponentDoes) {
    race();
    cross(player_collider());
    frames(10);
    EXPECT_EQ(eng::Time::time_scale(), 0.5f);
    EXPECT_EQ(at("/RCC Camera")->get_component<eng::VehicleCamera>()->camera_mode(), eng::CameraMode::cinematic);
    cross(opponent_collider());
    // 495 frames after the first 10 make 505, five short of the dialog; the next 10 pass it.
    frames(to_dialog - 15);
    EXPECT_FALSE(shown("/LevelComplete"));
    EXPECT_TRUE(kinematic());
    frames(10);
    EXPECT_TRUE(shown("/LevelComplete"));
    EXPECT_FALSE(shown("/LevelFail"));
    EXPECT_EQ(eng::Time::fixed_delta_time(), 0.02f);
}

TEST_F(RaceEndings, OpponentRacePlacingFollowsTheFirstRecordedCrossing) {
    for (bool player_first : {true, false}) {
        race({{GC::ModePref, 1}});
        if (player_first) cross(player_collider());
        cross(opponent_collider());
        if (!player_first) cross(player_collider());
        frames(to_dialog + 5);
        EXPECT_EQ(c().rank_first, player_first);
        EXPECT_TRUE(shown("/LevelComplete")) << "the player always completes";
        EXPECT_EQ(shown("/LevelComplete/RankFirst"), player_first);
        EXPECT_EQ(shown("/LevelComplete/RankSecond"), !player_first);
    }
}

TEST_F(RaceEndings, SeveralTaggedCollidersRunSeveralSequencesButOneDialog) {
    race();
    cross(player_collider());
    // The gap gives the second sequence a later deadline, 513 frames after the first crossing; the
    // 520 frames below outlast both.
    frames(3);
    cross(player_collider());
    frames(to_dialog + 10);
    EXPECT_EQ(completions(), 1);
    EXPECT_EQ(eng::Time::fixed_delta_time(), 0.02f);
}

TEST_F(RaceEndings, AFailZoneDuringTheCompletionSequenceFailsAtOnce) {
    race();
    cross(player_collider());
    frames(120);
    eng::physics_test::inject_trigger_enter(fail_zone(), opponent_collider());
    EXPECT_FALSE(shown("/LevelFail")) << "only the player counts";
    eng::physics_test::inject_trigger_enter(fail_zone(), player_collider());
    EXPECT_TRUE(failed_with("HitReason"));
    // 120 frames have already run, so this goes well past frame 510, where the completion dialog
    // would have opened.
    frames(to_dialog);
    EXPECT_FALSE(shown("/LevelComplete"));
}

TEST_F(RaceEndings, RammingTheOpponentEmptiesItsBarAndWinsTwoSecondsLater) {
    struct Case {
        int mode;
        int rams;
        bool wins;
    };
    for (Case k : {Case{0, 2, false}, {0, 3, true}, {0, 5, true}, {1, 3, false}}) {
        race({{GC::ModePref, k.mode}});
        eng::GameObject* bar = at(in_level("Opponent/HealthBar"));
        bar->transform().set_local_scale({1, 1, 1});
        for (int i = 0; i < k.rams; ++i) eng::physics_test::inject_collision(opponent_collider(), player_collider(), 5);
        // A ram in mode 0 takes 0.4 with no floor at zero: three rams give -0.2 and five give -1.
        // In mode 1 the bar stays at 1.
        const float expected = k.mode == 0 ? 1 - 0.4f * k.rams : 1;
        EXPECT_NEAR(bar->transform().local_scale().z, expected, 1e-5) << "mode " << k.mode << ", " << k.rams;
        seconds(1.9);
        EXPECT_FALSE(shown("/LevelComplete"));
        seconds(0.2);
        EXPECT_EQ(shown("/LevelComplete"), k.wins) << "mode " << k.mode << ", " << k.rams << " rams";
        // Five rams go past the winning third, yet the win is counted once.
        EXPECT_EQ(completions(), k.wins ? 1 : 0);
    }
}

TEST_F(RaceEndings, OtherContactsDoNotHurtTheOpponent) {
    race();
    eng::GameObject* bar = at(in_level("Opponent/HealthBar"));
    eng::GameObject* car = eng::GameObject::create("Car");
    car->set_tag("TrafficCar");
    auto* collider = car->add_component<eng::BoxCollider>();
    eng::physics_test::inject_collision(opponent_collider(), *collider, 5);
    EXPECT_EQ(bar->transform().local_scale().z, 1);
}

}  // namespace
