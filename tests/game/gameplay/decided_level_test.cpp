// Once the result latch is set, no timer, offer or reward changes the race.
#include "engine/core/time.hpp"
#include "game/ads/GameplayRewardedVideo.hpp"
#include "game/gameplay/Vexo_Player_Hit_Script.hpp"
#include "kits/ads/ads_client.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

// Each test first opens or starts something that could still change the race, then sets the
// result, then lets the pending thing run out and checks that the result stands.
struct DecidedLevel : RaceTest {
    static GameplayRewardedVideo& video_of(const eng::Ref<eng::GameObject>& offer) {
        return must(must(offer.get(), "offer dialog").get_component<GameplayRewardedVideo>(), "offer's video");
    }
    void time_out() {
        timer().TimerVal = 1;
        // The wait is longer than the one second left on the clock. The ASSERT after it ends only
        // this helper, not the test that called it.
        seconds(1.6);
        ASSERT_TRUE(shown(c().RewardedVideoDialogue_timeover));
    }
};

TEST_P(DecidedLevel, TheClockRunningOutBehindTheRatePromptOffersNothing) {
    race({{GC::currentLevelpref, 3}, {"RatedByUser", 0}});
    c().level_complete_dailoug();
    ASSERT_TRUE(shown(c().rate_us_dialoug));
    timer().TimerVal = 2;  // the prompt does not slow the game: the clock runs on at full speed
    // Three seconds outlast the two on the clock, so the time has certainly run out while the
    // prompt is still up.
    seconds(3);
    EXPECT_FALSE(shown(c().RewardedVideoDialogue_timeover));
    EXPECT_FALSE(c().timeoverToFail);
    EXPECT_FALSE(kinematic());
    EXPECT_TRUE(shown(c().rate_us_dialoug));
}

TEST_P(DecidedLevel, AContinuationsVideoEndingAfterTheResultChangesNothing) {
    for (bool hit : {false, true}) {
        SCOPED_TRACE(hit ? "hit offer" : "time-over offer");
        race();
        // The result comes 1 s into the video and the near freeze 4 s later, at 5 s, so the video
        // ends at 6 s in a nearly frozen game. The waits add up to 6.5 s, past its end.
        eng::AdsClient::get().video_seconds = 6;  // outlasts the result's 4 s to the near freeze
        const eng::Ref<eng::GameObject>& offer = hit ? c().RewardedVideoDialogue : c().RewardedVideoDialogue_timeover;
        if (hit) {
            // Sets up by hand the state a wreck leaves behind: controls hidden, bike stopped and
            // offer open.
            c().RccControlsDeActive();
            c().make_player_kinematic();
            offer->set_active(true);
            c().WatchVideoClicked_Hit();
        } else {
            time_out();
            c().WatchVideoClicked_Time();
        }
        video_of(offer).showRewardedAd();
        seconds(1);
        c().level_fail_dailoug();  // a fail zone, the finish line: decided behind the video
        const float left = timer().TimerVal;
        seconds(5.5);
        EXPECT_EQ(eng::AdsClient::get().overlay().kind, eng::AdOverlay::none) << "the video has ended";
        EXPECT_TRUE(shown(c().level_fail));
        EXPECT_TRUE(kinematic()) << "the bike stays stopped behind the fail dialog";
        EXPECT_FALSE(controls_shown());
        EXPECT_FALSE(hit ? c().isRewardedVideo_hit : c().isRewardedVideo_timeover);
        // Less is allowed because the clock may tick on after the result; only a gain would mean
        // that the continuation had been paid.
        EXPECT_LE(timer().TimerVal, left) << "no seconds added";
        EXPECT_EQ(eng::Time::time_scale(), Vexo_Gameplay_Script_Handler::near_frozen_time_scale);
        // Put back so that the long video does not carry over to whatever uses the client next.
        eng::AdsClient::get().video_seconds = 3;
    }
}

TEST_P(DecidedLevel, AWreckEndingAfterTheResultOpensNoOffer) {
    race();
    // The script is added only where the scene's bike has none. Two of them would each react to
    // the same contact.
    if (!player().get_component<Vexo_Player_Hit_Script>())
        player().add_component<Vexo_Player_Hit_Script>()->damageRate = 0.1f;
    must(c().healthFiller.get(), "health bar").fill_amount = 0.05f;
    eng::GameObject* car = eng::GameObject::create("Car");
    car->set_tag("TrafficCar");
    eng::physics_test::inject_collision(player_collider(), *car->add_component<eng::BoxCollider>(), 3);
    // The result falls half a second into the wreck, and the two seconds that follow carry the
    // test past the wreck's end.
    seconds(0.5);
    c().level_complete_dailoug();  // the opponent's health ran out meanwhile
    seconds(2);
    EXPECT_TRUE(shown(c().level_complete_canvas));
    // The offer's own flag is read because the hidden HUD would make an opened offer look closed.
    EXPECT_FALSE(active_self(c().RewardedVideoDialogue)) << "not even under the hidden race HUD";
}

// Runs every test above once on the compact fixture and once on the game's main scene, so the
// tests may rely only on what both provide.
INSTANTIATE_TEST_SUITE_P(Scenes, DecidedLevel, ::testing::Values(test::SceneKind::fixture, test::SceneKind::main_scene),
                         test::scene_name);

}  // namespace
