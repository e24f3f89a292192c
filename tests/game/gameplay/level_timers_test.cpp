// The level timer and the offer countdown.
#include <cmath>
#include <string>

#include "game/gameplay/Reward_Timer_Script.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

// Drives the level timer and the offer countdown by writing their TimerVal and stepping frames,
// then reads the drawn text, its colour and the dialogs that open. The level timer's first zero
// opens a continuation offer, and after that continuation is taken the next zero fails the level.
// An open offer counts down by itself and fails the level when it runs out. The tests run against
// two scenes, so they read offer lengths from the loaded objects.
constexpr eng::Color red{1, 0, 0, 1};
constexpr eng::Color white{1, 1, 1, 1};

struct LevelTimers : RaceTest {
    eng::Text& timer_text() { return must(timer().TimerText.get(), "level timer text"); }
    static Reward_Timer_Script& offer(const eng::Ref<eng::GameObject>& dialog) {
        return must(must(dialog.get(), "offer dialog").get_component<Reward_Timer_Script>(), "offer countdown");
    }
};

TEST_P(LevelTimers, SixtyFiveSecondsCountDownInMinutesAndSecondsAndTurnRedBelowTwenty) {
    load();
    timer().TimerVal = 65;
    rt.frame(dt);
    EXPECT_EQ(timer_text().text, "65") << "the first draw is the plain number";
    seconds(1);
    EXPECT_EQ(timer_text().text, "01:04");
    EXPECT_EQ(timer().minutes, 1);
    EXPECT_EQ(timer().seconds, 4);
    std::string before_red;
    // Steps a second at a time and keeps the text from before the change, which pins the edge: 20
    // is still not red and 19 is. Starting at 64 this takes 45 steps; the limit of 70 ends the
    // loop if red never comes.
    for (int i = 0; i < 70 && timer_text().color != red; ++i) {
        before_red = timer_text().text;
        seconds(1);
    }
    EXPECT_EQ(before_red, "00:20");
    EXPECT_EQ(timer_text().text, "00:19");
}

TEST_P(LevelTimers, ZeroOffersTheTimeOverContinuationThenKeepsCountingBelowZero) {
    load();
    timer().TimerVal = 6;  // ticks from the load on: zero at 6 s, after the countdown
    seconds(5.9);
    EXPECT_FALSE(shown(c().RewardedVideoDialogue_timeover));
    seconds(0.7);
    EXPECT_TRUE(shown(c().RewardedVideoDialogue_timeover));
    EXPECT_TRUE(c().timeoverToFail);
    EXPECT_FALSE(controls_shown());
    EXPECT_TRUE(kinematic());
    EXPECT_FALSE(shown(c().level_fail));
    seconds(0.5);
    // One second below zero both fields carry a sign: -1/60 rounds down to -1 minute, and the
    // remainder is -1.
    EXPECT_EQ(timer_text().text, "-01:-01");
    EXPECT_FALSE(shown(c().level_fail)) << "the offer is still open";
}

TEST_P(LevelTimers, AfterTheTimeOverContinuationTheNextZeroFailsWithTheTimeOverReason) {
    race();
    timer().TimerVal = 1;
    seconds(1.6);
    ASSERT_TRUE(shown(c().RewardedVideoDialogue_timeover));
    EXPECT_EQ(timer_text().color, red);
    // Read back, since 1.6 s can hold one or two ticks; no frame runs before the +70 check, so the
    // sum is exact.
    const float left = timer().TimerVal;
    c().WatchVideoClicked_Time();
    c().RewardedVideoComplete();
    EXPECT_FALSE(shown(c().RewardedVideoDialogue_timeover));
    EXPECT_EQ(timer_text().color, white);
    EXPECT_FALSE(kinematic());
    EXPECT_TRUE(controls_shown());
    EXPECT_EQ(timer().TimerVal, left + 70);
    timer().TimerVal = 1;
    seconds(1.6);
    EXPECT_TRUE(failed_with(c().timeoverReason));
    EXPECT_FALSE(shown(c().RewardedVideoDialogue_timeover));
}

TEST_P(LevelTimers, TheOfferCountdownExpiresFailsTheLevelAndHidesItsPanel) {
    struct Case {
        eng::Ref<eng::GameObject> Vexo_Gameplay_Script_Handler::*dialog;
        bool time_over;
        eng::Ref<eng::GameObject> Vexo_Gameplay_Script_Handler::*reason;
    };
    using H = Vexo_Gameplay_Script_Handler;
    for (Case k : {Case{&H::RewardedVideoDialogue, false, &H::hitReason},
                   {&H::RewardedVideoDialogue_timeover, true, &H::timeoverReason}}) {
        race();
        c().timeoverToFail = k.time_over;
        const eng::Ref<eng::GameObject>& dialog = c().*k.dialog;
        Reward_Timer_Script& countdown = offer(dialog);
        const float length = countdown.TimerVal;
        // The checks below use up about 1.07 s before the wait of length - 1.2, which must stay
        // positive.
        ASSERT_GT(length, 1.5f);
        ASSERT_EQ(length, std::floor(length)) << "offers last whole seconds";
        dialog->set_active(true);
        rt.frame(dt);
        eng::Text& text = must(countdown.TimerText.get(), "offer countdown text");
        EXPECT_EQ(text.text, std::to_string(int(length)));
        seconds(0.55);
        EXPECT_FALSE(text.enabled()) << "blinks every half second";
        seconds(0.5);
        EXPECT_TRUE(text.enabled());
        EXPECT_EQ(text.color == red, countdown.TimerVal < 6) << "red below 6 s";
        // Brings the total to about length - 0.13 s; the 0.6 s after it reaches length + 0.47. A
        // 10 s offer is checked at 9.87 s and 10.47 s.
        seconds(length - 1.2);
        EXPECT_FALSE(shown(c().level_fail)) << dialog->name();
        seconds(0.6);
        EXPECT_TRUE(failed_with(c().*k.reason)) << dialog->name();
        EXPECT_EQ(text.color, red);
        EXPECT_TRUE(countdown.Stop);
        EXPECT_FALSE(must(text.game_object().parent(), "offer countdown panel").active_self());
        const float left = countdown.TimerVal;
        seconds(2);
        EXPECT_EQ(countdown.TimerVal, left) << "counting stops with the offer";
    }
}

TEST_P(LevelTimers, AnOfferOfZeroSecondsFailsOnItsFirstCheck) {
    race();
    offer(c().RewardedVideoDialogue).TimerVal = 0;
    c().RewardedVideoDialogue->set_active(true);
    // The first check comes half a second after opening, between 0.4 s and 0.6 s.
    seconds(0.4);
    EXPECT_FALSE(shown(c().level_fail));
    seconds(0.2);
    EXPECT_TRUE(failed_with(c().hitReason));
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelTimers, ::testing::Values(test::SceneKind::fixture, test::SceneKind::main_scene),
                         test::scene_name);

}  // namespace
