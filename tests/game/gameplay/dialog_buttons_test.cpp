// The game's own dialogs pressed through their buttons: each button is found by name
// below its dialog and must be shown, enabled and bound to the right command.
#include <string>

#include "engine/core/time.hpp"
#include "engine/ui/button.hpp"
#include "game/gameplay/Reward_Timer_Script.hpp"
#include "kits/ads/ads_client.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

// The tests bring a dialog up through play, press its buttons by name and then check the race. A
// button that is missing, hidden, disabled or bound to another command therefore fails here even
// when the command itself works.
struct DialogButtons : RaceTest {
    // Searches depth first and looks at a child before that child's own children. The root itself
    // is not compared, and with duplicate names the first in this order wins, even if a later one
    // lies closer to the root. Returns null if nothing matches.
    static eng::GameObject* find_below(eng::GameObject& root, const std::string& name) {
        for (auto& child : root.children()) {
            if (child->name() == name) return child.get();
            if (eng::GameObject* o = find_below(*child, name)) return o;
        }
        return nullptr;
    }
    // Presses `name` below `dialog` as a tap would: only a shown, enabled button reacts.
    static void press(const eng::Ref<eng::GameObject>& dialog, const std::string& name) {
        eng::GameObject& root = must(dialog.get(), "dialog for " + name);
        eng::GameObject& o = must(find_below(root, name), name + " below " + root.path());
        eng::Button& button = must(o.get_component<eng::Button>(), "button on " + name);
        EXPECT_TRUE(button.click()) << root.path() << "/.../" << name << " cannot be pressed";
    }
    // Runs the whole length of the video at 60 frames a second plus five frames to spare: a video
    // of 3 seconds takes 185 frames.
    void watch_video() { frames(int(eng::AdsClient::get().video_seconds * 60) + 5); }
    void wreck() {
        must(c().healthFiller.get(), "health bar").fill_amount = 0.01f;
        eng::GameObject* car = eng::GameObject::create("Car");
        car->set_tag("TrafficCar");
        eng::physics_test::inject_collision(player_collider(), *car->add_component<eng::BoxCollider>(), 3);
        // A wreck that ends in the offer takes two real seconds, so the offer is open when this
        // returns.
        seconds(2.1);
    }
    void time_out() {
        timer().TimerVal = 1;
        // Runs past the one second left on the clock. Whether the offer opened is left for the
        // caller to check.
        seconds(1.6);
    }
};

TEST_P(DialogButtons, PauseResumeAndHome) {
    race();
    press(c().gp_1, "PauseButton");
    EXPECT_TRUE(shown(c().pause_dailoug));
    // Waits until the near freeze has set in, so that the resume has a changed time scale to
    // restore.
    seconds(0.6);
    press(c().pause_dailoug, "ResumeButton");
    EXPECT_FALSE(shown(c().pause_dailoug));
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    press(c().gp_1, "PauseButton");
    // Cleared after the second pause, so the two calls counted below, the preload request and the
    // show, belong to the home button.
    eng::AdsClient::get().clear_calls();
    press(c().pause_dailoug, "HomeButton");
    EXPECT_TRUE(Game_Constant_Script::isHomeScreen);
    EXPECT_EQ(eng::AdsClient::get().call_lines().size(), 2u) << "the interstitial on the way home";
}

TEST_P(DialogButtons, EachOfferIsTakenOrDeclinedThroughItsButtons) {
    struct Case {
        bool time_over;
        bool take;
    };
    for (Case k : {Case{false, true}, {false, false}, {true, true}, {true, false}}) {
        SCOPED_TRACE(std::string(k.time_over ? "time-over" : "hit") + (k.take ? " offer taken" : " offer declined"));
        race();
        if (k.time_over)
            time_out();
        else
            wreck();
        const eng::Ref<eng::GameObject>& offer =
            k.time_over ? c().RewardedVideoDialogue_timeover : c().RewardedVideoDialogue;
        ASSERT_TRUE(shown(offer));
        // Read while the offer is open and before any button is pressed, as the base for the time
        // added below.
        const float left = timer().TimerVal;
        if (!k.take) {
            // The declining button has a different name in each of the two dialogs.
            press(offer, k.time_over ? "GiveUpButton" : "CrossButton");
            EXPECT_TRUE(failed_with(k.time_over ? c().timeoverReason : c().hitReason));
            EXPECT_FALSE(shown(offer)) << "declining closes the offer";
            continue;
        }
        press(offer, "WatchButton");
        watch_video();
        EXPECT_FALSE(shown(offer));
        EXPECT_FALSE(shown(c().level_fail));
        EXPECT_TRUE(controls_shown());
        EXPECT_EQ(k.time_over ? c().isRewardedVideo_timeover : c().isRewardedVideo_hit, true);
        const double ticked = eng::AdsClient::get().video_seconds;  // the timer runs on behind the video
        // With a video of 3 seconds the hit offer leaves 20 - 3 = 17 seconds more than before and
        // the time-over offer 70 - 3 = 67. The tolerance of one second takes in the spare frames.
        EXPECT_NEAR(timer().TimerVal, left + (k.time_over ? 70 : 20) - ticked, 1.0);
    }
}

TEST_P(DialogButtons, TheOfferWaitsForAVideoStartedInItsLastSeconds) {
    // The two fills give the two endings of a video: one that plays to the end and pays, and one
    // that is closed before it can pay.
    for (eng::AdFill fill : {eng::AdFill::fill, eng::AdFill::close_early}) {
        const bool watched = fill == eng::AdFill::fill;
        SCOPED_TRACE(watched ? "watched to the end" : "closed early");
        race();
        eng::AdsClient::get().fill = fill;
        wreck();
        eng::GameObject& offer = must(c().RewardedVideoDialogue.get(), "hit offer");
        auto& countdown = must(offer.get_component<Reward_Timer_Script>(), "offer countdown");
        // Leaves 1.2 s on the offer's countdown, less than a video lasts, so the offer would run
        // out during the video if its countdown did not wait.
        seconds(countdown.TimerVal - 1.2);
        press(c().RewardedVideoDialogue, "WatchButton");
        watch_video();
        if (watched) {
            EXPECT_FALSE(shown(c().level_fail)) << "the offer ran out behind the video";
        }
        EXPECT_EQ(c().isRewardedVideo_hit, watched);
        EXPECT_EQ(controls_shown(), watched);
        // Longer than the 1.2 s that were left: an unpaid offer must have run out by now, while a
        // paid one must not fail the level afterwards.
        seconds(2);
        EXPECT_EQ(shown(c().level_fail), !watched) << "a video closed early leaves the offer to run out";
    }
}

// The clock runs out during a wreck: both offers are open, each with its video. One video
// pays the one continuation its button asked for, once, and the other offer waits
// behind it instead of running out.
TEST_P(DialogButtons, WithBothOffersOpenEachVideoPaysItsOwnContinuationOnce) {
    for (bool time_first : {true, false}) {
        SCOPED_TRACE(time_first ? "time-over video first" : "hit video first");
        race();
        // The wreck comes first and opens its offer, then the clock is made to run out while that
        // offer is still waiting for an answer.
        wreck();
        time_out();
        ASSERT_TRUE(shown(c().RewardedVideoDialogue));
        ASSERT_TRUE(shown(c().RewardedVideoDialogue_timeover));
        seconds(5);  // each offer now has less left than a video lasts
        const double ticked = eng::AdsClient::get().video_seconds;
        // Takes both offers in turn, starting with the one this round puts first.
        for (bool time_over : {time_first, !time_first}) {
            const eng::Ref<eng::GameObject>& offer =
                time_over ? c().RewardedVideoDialogue_timeover : c().RewardedVideoDialogue;
            const eng::Ref<eng::GameObject>& other =
                time_over ? c().RewardedVideoDialogue : c().RewardedVideoDialogue_timeover;
            // True on the first pass, when both offers are up, and false on the second, when the
            // other has been paid and closed. The same check below thus also makes sure that a
            // closed offer is not opened again.
            const bool other_open = shown(other);
            const float left = timer().TimerVal;
            press(offer, "WatchButton");
            watch_video();
            // A second payment, or one from the wrong offer, would miss by at least 20 seconds,
            // far outside the tolerance.
            EXPECT_NEAR(timer().TimerVal, left + (time_over ? 70 : 20) - ticked, 1.0) << "paid once";
            EXPECT_FALSE(shown(offer));
            EXPECT_EQ(shown(other), other_open) << "the other offer is still up";
            EXPECT_FALSE(shown(c().level_fail)) << "nothing ran out behind the video";
            if (other_open) {
                // Paying one continuation must not start the bike while the other offer is
                // unanswered. Control comes back only after the second pass, as checked after the
                // loop.
                EXPECT_FALSE(controls_shown()) << "the bike waits for the other offer";
                EXPECT_TRUE(kinematic());
            }
        }
        EXPECT_TRUE(c().isRewardedVideo_hit);
        EXPECT_TRUE(c().isRewardedVideo_timeover);
        EXPECT_TRUE(controls_shown());
        EXPECT_FALSE(kinematic());
    }
}

TEST_P(DialogButtons, DoubleXpThenNext) {
    race({{GC::currentLevelpref, 1}, {"XP", 500}});
    c().level_complete_dailoug();
    seconds(2.5);  // the game-end interstitial has closed: a video can show
    // The award is worked out from the stored total, so the test does not depend on its size. An
    // award of 2200 would give 500 + 2 * 2200 = 4900 after the video.
    const int award = stored::xp() - 500;
    // With an award of zero the doubled total would equal the old one and the check below would
    // pass without any reward.
    ASSERT_GT(award, 0);
    press(c().level_complete_canvas, "DoubleXp");
    watch_video();
    seconds(1);
    EXPECT_EQ(stored::xp(), 500 + 2 * award);
    // Drops the calls made by the level's end and by the video, so that the empty list expected
    // below speaks for the next button alone.
    eng::AdsClient::get().clear_calls();
    press(c().level_complete_canvas, "NextButton");
    EXPECT_TRUE(Game_Constant_Script::isModeScreen);
    EXPECT_EQ(eng::AdsClient::get().call_lines(), std::vector<std::string>{}) << "next shows no advert";
}

// The compact fixture has no buttons: these run on the game's scene only.
INSTANTIATE_TEST_SUITE_P(Scenes, DialogButtons, ::testing::Values(test::SceneKind::main_scene), test::scene_name);

}  // namespace
