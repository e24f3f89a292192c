// The race HUD's own readouts: speed, the rival's gap in the time race, the finish
// banner, the floating health bar, and the pieces that pop in.
#include <cmath>
#include <limits>

#include "engine/core/time.hpp"
#include "game/gameplay/Enemy_Health_Bar_Script.hpp"
#include "game/gameplay/Finish_Banner_Script.hpp"
#include "game/gameplay/Pop_In_Script.hpp"
#include "game/gameplay/Rival_Gap_Script.hpp"
#include "game/gameplay/Speedometer_Script.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "kits/vehicle/waypoint_path.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

// The first tests call the HUD components' static text, colour and visibility functions with plain
// numbers, without loading a scene. The RaceHud tests then load the main scene, drive a race
// through crossings, throttle input and dialogs, and read what the wired panels show. The banner,
// the gap and the speedometer all depend on the state of the race, so each test calls race() or
// load() first and steps frames where a panel needs an update to catch up.
TEST(RaceHudReadouts, SpeedIsWholeKilometresPerHourAndNeverNegative) {
    struct Case {
        float kmh;
        int shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves round up, so 0.5 reads 1 while 0.4 reads 0. Negative speeds and NaN read 0, and 5000
    // is held to 999, which keeps the readout at three digits.
    for (Case k :
         {Case{0, 0}, Case{0.4f, 0}, Case{0.5f, 1}, Case{101.6f, 102}, Case{-12, 0}, Case{nan, 0}, Case{5000, 999}})
        EXPECT_EQ(Speedometer_Script::readout(k.kmh), k.shown) << k.kmh;
}

TEST(RaceHudReadouts, GapNamesWhoLeadsAndBySideBySideCloseUp) {
    // A positive gap means the rival leads. The sign picks the word and the distance is rounded
    // without it, so -30.6 reads as 31 m behind.
    EXPECT_EQ(Rival_Gap_Script::readout(45.4f, false), "RIVAL 45 m AHEAD");
    EXPECT_EQ(Rival_Gap_Script::readout(-30.6f, false), "RIVAL 31 m BEHIND");
    EXPECT_EQ(Rival_Gap_Script::readout(2.9f, false), "SIDE BY SIDE");
    EXPECT_EQ(Rival_Gap_Script::readout(-2.9f, false), "SIDE BY SIDE");
    EXPECT_EQ(Rival_Gap_Script::readout(std::numeric_limits<float>::quiet_NaN(), false), "SIDE BY SIDE");
    // The finished flag overrides the distance: the same -80 without it would read as a rival 80 m
    // behind.
    EXPECT_EQ(Rival_Gap_Script::readout(-80, true), "RIVAL FINISHED");
    // Red while the rival leads, green while the player does.
    EXPECT_GT(Rival_Gap_Script::colour(10, false).r, Rival_Gap_Script::colour(10, false).g);
    EXPECT_GT(Rival_Gap_Script::colour(-10, false).g, Rival_Gap_Script::colour(-10, false).r);
}

TEST(RaceHudReadouts, HealthBarIsDrawnOnlyAwayFromTheCamera) {
    EXPECT_FALSE(Enemy_Health_Bar_Script::shown_at(4, 9));
    // The limit itself counts as far enough, so a bar exactly 9 away is drawn.
    EXPECT_TRUE(Enemy_Health_Bar_Script::shown_at(9, 9));
    EXPECT_TRUE(Enemy_Health_Bar_Script::shown_at(std::numeric_limits<float>::infinity(), 9));
    EXPECT_STREQ(Finish_Banner_Script::caption_for(false, false), "FINISH!");
    // The first argument selects the opponent race, where the second gives the placing. The time
    // race has a single caption.
    EXPECT_STREQ(Finish_Banner_Script::caption_for(true, true), "1ST PLACE!");
    EXPECT_STREQ(Finish_Banner_Script::caption_for(true, false), "2ND PLACE");
}

// On the game's own scene: the HUD is wired there.
struct RaceHud : RaceTest {
    template <class T>
    static T& hud(const char* path) {
        eng::GameObject& o = must(eng::GameObject::find(path), path);
        // A missing object and a missing component both end the test with the path in the message,
        // so a renamed HUD element is easy to trace.
        return must(o.get_component<T>(), std::string("component on ") + path);
    }
    static Finish_Banner_Script& banner() { return hud<Finish_Banner_Script>("/Canvas/FinishBanner"); }
};

TEST_P(RaceHud, CrossingShowsTheBannerWithItsBellOnceBeforeTheSlowMotion) {
    race();
    cross(player_collider());
    cross(player_collider());  // a second tagged collider: still one banner, one bell
    auto& b = banner();
    EXPECT_TRUE(b.banner->active_self());
    EXPECT_EQ(b.caption->text, "FINISH!");
    EXPECT_EQ(count(effects(), "ding"), 1);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);  // the slow motion comes 0.1 s later
    frames(10);
    EXPECT_EQ(eng::Time::time_scale(), 0.5f);
    // Down after 2.5 s of real time, slow motion or not.
    frames(120);
    EXPECT_TRUE(b.banner->active_self());
    frames(40);
    EXPECT_FALSE(b.banner->active_self());
}

TEST_P(RaceHud, OpponentRaceBannerNamesThePlacing) {
    race({{"Mode", 1}});
    cross(opponent_collider());
    cross(player_collider());
    EXPECT_EQ(banner().caption->text, "2ND PLACE");
}

TEST_P(RaceHud, SecondPlaceInTheTimeRaceShowsNoBanner) {
    race();
    cross(opponent_collider());
    cross(player_collider());
    EXPECT_FALSE(banner().banner->active_self());
    // The opponent has already won, so the player's crossing leads to a failure and must not be
    // celebrated with a banner or a bell.
    EXPECT_EQ(count(effects(), "ding"), 0);
}

TEST_P(RaceHud, SpeedometerFollowsThePlayersBikeAndGivesWayToTheStartButton) {
    load();
    frames(2);
    auto& speedo = hud<Speedometer_Script>("/Canvas/Speedometer");
    EXPECT_FALSE(speedo.panel->active_self());  // the START button is up through the countdown
    seconds(4.2);
    rt.input().set_axis("throttle", 1);
    seconds(2);
    auto& vc = must(player().get_component<eng::VehicleController>(), "player controller");
    EXPECT_TRUE(speedo.panel->active_self());
    // A real speed is required first, so that the text comparison below cannot pass merely because
    // both sides read zero.
    EXPECT_GT(vc.speed, 20);
    EXPECT_EQ(speedo.speedText->text, std::to_string(Speedometer_Script::readout(vc.speed)));
}

TEST_P(RaceHud, GapShowsInTheTimeRaceOnlyAndGoesWithTheResult) {
    race();
    auto& gap = hud<Rival_Gap_Script>("/Canvas/RivalGap");
    frames(1);
    EXPECT_TRUE(gap.panel->active_self());
    // The rival 60 m further along the road, wherever it bends.
    eng::WaypointPath road;
    road.build(must(level().path.get(), "level path"));
    // The player's position becomes a distance along the path, and 60 m are added to that
    // distance. Adding them in a straight line could put the rival off the road at a bend.
    float s = road.project(player().transform().position()).s;
    eng::Vec3 there = road.point_at(s + 60);
    there.y += 0.5f;
    must(opponent().get_component<eng::Rigidbody>(), "opponent body").move_position(there);
    frames(3);  // the body is moved in the next physics step
    EXPECT_NEAR(gap.gapMetres, 60, 3);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It rules out "SIDE BY SIDE", the text for a gap near zero.
    EXPECT_EQ(gap.gapText->text.rfind("RIVAL ", 0), 0u);
    c().level_fail_dailoug();
    frames(1);
    EXPECT_FALSE(gap.panel->active_self());
}

TEST_P(RaceHud, TheGapGoesAsThePlayerCrossesSoALateRivalNeverReadsAsTheWinner) {
    race();
    cross(player_collider());
    // With the panel still up, this crossing could turn its text into "RIVAL FINISHED" although
    // the player had won.
    cross(opponent_collider());
    frames(2);
    EXPECT_FALSE(hud<Rival_Gap_Script>("/Canvas/RivalGap").panel->active_self());
}

TEST_P(RaceHud, OpponentRaceKeepsTheGapHidden) {
    race({{"Mode", 1}});
    frames(1);
    EXPECT_FALSE(hud<Rival_Gap_Script>("/Canvas/RivalGap").panel->active_self());
}

INSTANTIATE_TEST_SUITE_P(Scenes, RaceHud, ::testing::Values(test::SceneKind::main_scene), test::scene_name);

}  // namespace
