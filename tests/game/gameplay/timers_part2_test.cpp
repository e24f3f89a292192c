// The level timer and the offer countdown.
#include "game/gameplay/Reward_Timer_Script.hpp"
#include "tests/game/gameplay/part2_helpers.hpp"

using test::RaceTest;

namespace {

constexpr eng::Color red{1, 0, 0, 1};
constexpr eng::Color white{1, 1, 1, 1};

// Reaches the on-screen timer and the offer panels by name. offer() also works while its panel is
// still inactive, which lets a test set the countdown before showing it.
struct LevelTimers : RaceTest {
    eng::Text& timer_text() { return *timer().TimerText; }
    Reward_Timer_Script& offer(const char* dialog) {
        return *at(std::string("/HUD/") + dialog)->get_component<Reward_Timer_Script>();
    }
};

TEST_F(LevelTimers, SixtyFiveSecondsCountDownInMinutesAndSecondsAndTurnRedBelowTwenty) {
    load();
    // Set after loading, because start-up writes the level's own allowance into the timer.
    timer().TimerVal = 65;
    rt.frame(dt);
    EXPECT_EQ(timer_text().text, "65") << "the first draw is the plain number";
    seconds(1);
    EXPECT_EQ(timer_text().text, "01:04");
    EXPECT_EQ(timer().minutes, 1);
    EXPECT_EQ(timer().seconds, 4);
    std::string before_red;
    // Keeps the last text drawn before the colour changes. The limit of 70 steps ends the loop if
    // red never comes, so the checks below fail instead of the test hanging.
    for (int i = 0; i < 70 && timer_text().color != red; ++i) {
        before_red = timer_text().text;
        seconds(1);
    }
    EXPECT_EQ(before_red, "00:20");
    EXPECT_EQ(timer_text().text, "00:19");
}

TEST_F(LevelTimers, ZeroOffersTheTimeOverContinuationThenKeepsCountingBelowZero) {
    load();
    timer().TimerVal = 6;  // ticks from the load on: zero at 6 s, after the countdown
    seconds(5.9);
    EXPECT_FALSE(shown("/HUD/TimeOffer"));
    seconds(0.7);
    EXPECT_TRUE(shown("/HUD/TimeOffer"));
    EXPECT_TRUE(c().timeoverToFail);
    EXPECT_FALSE(controls_shown());
    EXPECT_TRUE(kinematic());
    EXPECT_FALSE(shown("/LevelFail"));
    seconds(0.5);
    // About a second past zero, each half of the text carries its own minus sign, so the display
    // is not -00:01.
    EXPECT_EQ(timer_text().text, "-01:-01");
    EXPECT_FALSE(shown("/LevelFail")) << "the offer is still open";
}

TEST_F(LevelTimers, AfterTheTimeOverContinuationTheNextZeroFailsWithTheTimeOverReason) {
    race();
    timer().TimerVal = 1;
    seconds(1.6);
    ASSERT_TRUE(shown("/HUD/TimeOffer"));
    c().WatchVideoClicked_Time();
    c().RewardedVideoComplete();
    EXPECT_FALSE(shown("/HUD/TimeOffer"));
    EXPECT_EQ(timer_text().color, white);
    EXPECT_FALSE(kinematic());
    EXPECT_TRUE(controls_shown());
    EXPECT_GE(timer().TimerVal, 69);
    // Runs out a second time. The continuation has been used, so this zero must fail the level
    // directly and open no offer.
    timer().TimerVal = 1;
    seconds(1.6);
    EXPECT_TRUE(failed_with("TimeoverReason"));
    EXPECT_FALSE(shown("/HUD/TimeOffer"));
}

TEST_F(LevelTimers, TheOfferCountdownExpiresFailsTheLevelAndHidesItsPanel) {
    struct Case {
        const char* dialog;
        bool time_over;
        const char* reason;
    };
    for (Case k : {Case{"HitOffer", false, "HitReason"}, {"TimeOffer", true, "TimeoverReason"}}) {
        race();
        // The flag selects the failure reason when the offer expires. It is set by hand because
        // the panel is opened directly here, without a hit or a timeout before it.
        c().timeoverToFail = k.time_over;
        at(std::string("/HUD/") + k.dialog)->set_active(true);
        Reward_Timer_Script& countdown = offer(k.dialog);
        rt.frame(dt);
        EXPECT_EQ(countdown.TimerText->text, "5");
        seconds(0.55);
        EXPECT_FALSE(countdown.TimerText->enabled()) << "blinks every half second";
        seconds(0.5);
        EXPECT_TRUE(countdown.TimerText->enabled());
        EXPECT_EQ(countdown.TimerText->color, red) << "below 6 s from the first tick";
        // Brings the total to about 4.85 s, still inside the 5 s offer; the next step passes its
        // end at about 5.45 s.
        seconds(3.8);
        EXPECT_FALSE(shown("/LevelFail")) << k.dialog;
        seconds(0.6);
        EXPECT_TRUE(failed_with(k.reason)) << k.dialog;
        EXPECT_TRUE(countdown.Stop);
        EXPECT_FALSE(shown(std::string("/HUD/") + k.dialog + "/Countdown"));
        // Read after the stop, so any further tick would change it during the next two seconds.
        const float left = countdown.TimerVal;
        seconds(2);
        EXPECT_EQ(countdown.TimerVal, left) << "counting stops with the offer";
    }
}

TEST_F(LevelTimers, AnOfferOfZeroSecondsFailsOnItsFirstCheck) {
    race();
    // Set before the panel opens, so the countdown starts at zero. Failure still waits for the
    // half-second check: nothing at 0.4 s, failed by 0.6 s.
    offer("HitOffer").TimerVal = 0;
    at("/HUD/HitOffer")->set_active(true);
    seconds(0.4);
    EXPECT_FALSE(shown("/LevelFail"));
    seconds(0.2);
    EXPECT_TRUE(failed_with("HitReason"));
}

}  // namespace
