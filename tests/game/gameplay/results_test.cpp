// Level results: completion and failure dialogs, the latch, stars, XP and unlocks.
#include "engine/physics/rigidbody.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/starFxController.hpp"
#include "tests/game/gameplay/gameplay_fixture.hpp"

using test::GameplayTest;
using GC = Game_Constant_Script;

namespace {

// These tests call the controller's result methods directly and check what follows: dialogs,
// stars, stored XP, unlocked levels and the time scale. race() loads the stored values and runs
// past the countdown, while tests that need only the star arithmetic stop at load(). The first
// result closes the race to later ones, so loops over several cases load again for each. Effects
// arrive in stages: the dialog at once, XP over the next frames, stars after their delays and the
// near freeze after four seconds.
struct GameplayResults : GameplayTest {
    // A race under way: the countdown is over and the rider is known.
    void race(const std::map<std::string, int>& stored = {}) {
        load(stored);
        seconds(4.2);
        ASSERT_TRUE(c().bikeAnimController);
        audio().clear();
    }
    // A kinematic body is no longer moved by forces, which is how these tests recognise a stopped
    // bike.
    bool kinematic() { return c().Player->get_component<eng::Rigidbody>()->is_kinematic; }
    int lit_stars() {
        int n = 0;
        for (const char* s : {"/LevelComplete/Stars/1", "/LevelComplete/Stars/2", "/LevelComplete/Stars/3"})
            n += at(s)->active_self();
        return n;
    }
};

TEST_F(GameplayResults, TimeRaceStarsCountTimeLeftAgainstAQuarterOfTheTablesAllowance) {
    struct Case {
        int level;  // level 1 allows 120 s, level 4 allows 90 s
        int double_time;
        float left;
        bool hit;
        int stars;
    };
    // The quarter is a whole number: 120 s gives 30, so 30 s left earns three stars and 29 s earns
    // two. 90 s gives 22, not 22.5, so 22 s still earns three. Hitting a hurdle costs one star.
    // Doubled time does not raise the bar: a quarter of 180 s would be 45, and the last two cases
    // would each lose a star.
    for (Case k : {Case{1, 0, 30, false, 3},
                   {1, 0, 29, false, 2},
                   {1, 0, 50, true, 2},
                   {1, 0, 10, true, 1},
                   {4, 0, 22, false, 3},
                   {4, 0, 21.5f, false, 2},
                   {4, 1, 22, false, 3},
                   {4, 1, 44, true, 2}}) {
        load({{GC::currentLevelpref, k.level}, {GC::doubleTimePref, k.double_time}});
        // The clock is set after loading and no frame runs before the stars are worked out, so the
        // value is exactly the one in the table.
        timer().TimerVal = k.left;
        c().hit_hurdle = k.hit;
        c().StarsCalculation();
        EXPECT_EQ(c().stars->ea, k.stars) << "level " << k.level << ", " << k.left << " s left, hit " << k.hit;
    }
}

TEST_F(GameplayResults, OpponentRaceStarsFollowThePlacing) {
    load({{GC::ModePref, 1}});
    for (bool first : {true, false}) {
        c().rank_first = first;
        // The hurdle is marked as hit in both passes to show that it costs nothing here: first
        // place still earns three stars and second place two.
        c().hit_hurdle = true;
        c().StarsCalculation();
        EXPECT_EQ(c().stars->ea, first ? 3 : 2);
    }
}

TEST_F(GameplayResults, TimeRaceCompletionShowsTheDialogUnlocksAndCountsUpXp) {
    race({{GC::currentLevelpref, 1}, {"XP", 500}});
    // 100 s is well above the 30 s that level 1 needs for three stars.
    timer().TimerVal = 100;
    c().level_complete_dailoug();
    EXPECT_TRUE(c().level_complete_or_fail_event);
    EXPECT_TRUE(shown("/LevelComplete"));
    EXPECT_FALSE(shown("/HUD"));
    EXPECT_TRUE(shown("/LevelComplete/DoubleXp"));
    EXPECT_FALSE(shown("/HUD/RateUs"));
    EXPECT_FALSE(at("/HUD/GP1")->active_self());
    EXPECT_EQ(host().vibrations, 1);
    EXPECT_EQ(results(), std::vector<std::string>{"level_complete"});
    EXPECT_FALSE(Vexo_Sound_Manager_Script::get()->source(0)->is_playing()) << "the race music stops";
    EXPECT_EQ(stored::levels_unlocked(), 2);
    EXPECT_TRUE(eng::Log::contains("Selected Level = 1"));
    EXPECT_EQ(c().stars->ea, 3);

    // Nothing at once; then one step of +200 per frame.
    EXPECT_EQ(stored::xp(), 500);
    // Three stars are worth 2200 XP, paid as 11 steps of 200. The stored value is checked after
    // every frame, and the further second below shows that the count stops at 2700.
    for (int step = 1; step <= 11; ++step) {
        rt.frame(dt);
        EXPECT_EQ(stored::xp(), 500 + 200 * step) << step;
    }
    seconds(1);
    EXPECT_EQ(stored::xp(), 2700);
    EXPECT_EQ(c().Xptext->text, "   2700");
    EXPECT_EQ(count(effects(), "cash_tick"), 11);
}

TEST_F(GameplayResults, FourSecondsAfterAResultTheGameNearlyFreezesAndTheDialogStillRuns) {
    race({{"XP", 0}});
    c().level_complete_dailoug();
    // The freeze and the advert call are due at four seconds, so the checks stand at 3.9 s and 4.1
    // s.
    seconds(3.9);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    EXPECT_FALSE(eng::Log::contains("Interstitial Call Sent"));
    seconds(0.2);
    EXPECT_FLOAT_EQ(eng::Time::time_scale(), 0.00001f);
    EXPECT_TRUE(eng::Log::contains("Interstitial Call Sent Now Show Ad = Gameplay(Fail/Complete) Interstitial"));
    EXPECT_TRUE(c().displayAdsOnce);
    EXPECT_EQ(lit_stars(), 3);

    // A second award (the double-XP reward) counts up at full speed under the freeze,
    // and the stars of a dialog shown again light in real time.
    c().XpCalculate();
    // Hiding and showing the dialog puts the stars out and starts their sequence again from the
    // first one.
    at("/LevelComplete")->set_active(false);
    at("/LevelComplete")->set_active(true);
    EXPECT_EQ(lit_stars(), 0);
    seconds(0.55);
    EXPECT_EQ(lit_stars(), 1);
    EXPECT_EQ(stored::xp(), 4400);
    seconds(1.0);
    EXPECT_EQ(lit_stars(), 3);
    EXPECT_FLOAT_EQ(eng::Time::time_scale(), 0.00001f);
    // The advert call has already been made for this result, so asking again must not log a second
    // one.
    c().showAds();
    EXPECT_EQ(std::count_if(eng::Log::lines().begin(), eng::Log::lines().end(),
                            [](const std::string& l) { return l.find("(Fail/Complete)") != std::string::npos; }),
              1);
}

TEST_F(GameplayResults, TheStarDisplayLightsOneStarPerDelayUpToTheCount) {
    load();
    auto& fx = *c().stars;
    struct Case {
        int ea;
        int lit;
    };
    // The last case asks for five stars where the dialog has three, and the display must stop at
    // three.
    for (Case k : {Case{1, 1}, {2, 2}, {3, 3}, {5, 3}}) {
        at("/LevelComplete")->set_active(true);
        fx.ea = k.ea;
        // The first star has not yet lit at 0.45 s. This also shows that the stars of the previous
        // case were put out when the dialog was hidden and shown again.
        seconds(0.45);
        EXPECT_EQ(lit_stars(), 0) << k.ea;
        seconds(3);
        EXPECT_EQ(lit_stars(), k.lit) << k.ea;
        EXPECT_TRUE(fx.isEnd) << k.ea;
        // The counter returns to zero at the end, ready for the next time the dialog is shown.
        EXPECT_EQ(fx.currentEa, 0) << k.ea;
        at("/LevelComplete")->set_active(false);
    }
}

TEST_F(GameplayResults, TheNextLevelUnlocksOnlyFromTheHighestUnlockedLevel) {
    struct Case {
        int level, unlocked, after;
    };
    // Replaying level 4 with five levels open changes nothing, while finishing level 5, the
    // highest one open, opens the sixth.
    for (Case k : {Case{4, 5, 5}, {5, 5, 6}, {1, 1, 2}}) {
        race({{GC::currentLevelpref, k.level}, {GC::unlockLevelsPref, k.unlocked}});
        c().level_complete_dailoug();
        EXPECT_EQ(stored::levels_unlocked(), k.after) << k.level << "/" << k.unlocked;
    }
}

TEST_F(GameplayResults, EveryThirdLevelAsksForARatingUntilThePlayerRated) {
    struct Case {
        int level, unlocked, rated;
        bool prompt;
        int unlocked_after;
    };
    // The third case replays level 3 with five levels open: the prompt still comes, though nothing
    // unlocks. The fourth is a third level too, but the player has already rated.
    for (Case k :
         {Case{3, 3, 0, true, 4}, {6, 6, 0, true, 7}, {3, 5, 0, true, 5}, {6, 6, 1, false, 7}, {4, 4, 0, false, 5}}) {
        race({{GC::currentLevelpref, k.level},
              {GC::unlockLevelsPref, k.unlocked},
              {"RatedByUser", k.rated},
              {"XP", 1000}});
        c().level_complete_dailoug();
        // Five seconds is past the moment of the freeze, so the time scale below tells a prompt,
        // which leaves the game at full speed, from a normal result.
        seconds(5);
        SCOPED_TRACE("level " + std::to_string(k.level) + " rated " + std::to_string(k.rated));
        EXPECT_EQ(shown("/HUD/RateUs"), k.prompt);
        EXPECT_EQ(shown("/LevelComplete"), !k.prompt);
        EXPECT_EQ(at("/LevelComplete/DoubleXp")->active_self(), !k.prompt);
        // The prompt takes the place of the completion dialog and holds back the award. Otherwise
        // the three-star 2200 is added to the 1000.
        EXPECT_EQ(stored::xp(), k.prompt ? 1000 : 3200);
        EXPECT_EQ(eng::Time::time_scale(), k.prompt ? 1.0f : 0.00001f);
        EXPECT_EQ(stored::levels_unlocked(), k.unlocked_after);
    }
}

TEST_F(GameplayResults, OpponentRaceCompletesInFirstOrSecondPlace) {
    struct Case {
        bool first;
        const char* badge;
        const char* other;
        int stars, xp;
    };
    // Second place costs 1100 XP, so 500 becomes -600: the stored total is allowed to go below
    // zero.
    for (Case k : {Case{true, "/LevelComplete/RankFirst", "/LevelComplete/RankSecond", 3, 2700},
                   {false, "/LevelComplete/RankSecond", "/LevelComplete/RankFirst", 2, -600}}) {
        // The player is on the highest unlocked level, the situation that opens the next one in
        // the time race.
        race({{GC::ModePref, 1}, {"XP", 500}, {GC::unlockLevelsPref, 10}, {GC::currentLevelpref, 10}});
        // The offer is switched on beforehand, so finding it off later proves that the completion
        // call hid it.
        at("/LevelComplete/DoubleXp")->set_active(true);
        c().rank_first = k.first;
        c().level_complete_dailoug_Multiple();
        seconds(1);
        EXPECT_TRUE(shown(k.badge));
        EXPECT_FALSE(shown(k.other));
        EXPECT_TRUE(shown("/LevelComplete"));
        EXPECT_FALSE(shown("/HUD"));
        EXPECT_FALSE(at("/LevelComplete/DoubleXp")->active_self()) << "no double-XP offer in this mode";
        EXPECT_EQ(c().stars->ea, k.stars);
        EXPECT_EQ(stored::xp(), k.xp);
        EXPECT_EQ(stored::levels_unlocked(), 10) << "the opponent race unlocks nothing";
        EXPECT_FALSE(shown("/HUD/RateUs"));
        EXPECT_EQ(results(), std::vector<std::string>{"level_complete"});
        seconds(3.1);
        EXPECT_FLOAT_EQ(eng::Time::time_scale(), 0.00001f);
    }
}

TEST_F(GameplayResults, FailureShowsOneReasonByPriorityAndStopsTheBike) {
    struct Case {
        bool timeover, second;
        const char* reason;
    };
    // Running out of time outranks second place, and the hit reason is what remains when neither
    // flag is set.
    for (Case k : {Case{true, true, "/LevelFail/TimeoverReason"},
                   {true, false, "/LevelFail/TimeoverReason"},
                   {false, true, "/LevelFail/SecondReason"},
                   {false, false, "/LevelFail/HitReason"}}) {
        race({{"XP", 700}, {GC::unlockLevelsPref, 1}});
        // The device's count is compared with its value before the failure, so vibrations from
        // earlier cases do not matter.
        const int vibrations = host().vibrations;
        c().timeoverToFail = k.timeover;
        c().secondposToFail = k.second;
        c().level_fail_dailoug();
        EXPECT_TRUE(kinematic());
        EXPECT_TRUE(shown("/LevelFail"));
        int reasons = 0;
        for (const char* r : {"/LevelFail/TimeoverReason", "/LevelFail/SecondReason", "/LevelFail/HitReason"})
            reasons += shown(r);
        // The sum catches a second reason left visible beside the right one, which checking the
        // expected reason alone would miss.
        EXPECT_EQ(reasons, 1);
        EXPECT_TRUE(shown(k.reason));
        EXPECT_EQ(results(), std::vector<std::string>{"level_fail"});
        EXPECT_EQ(host().vibrations, vibrations + 1);
        EXPECT_FALSE(at("/HUD/GP2")->active_self());
        seconds(4.1);
        EXPECT_FLOAT_EQ(eng::Time::time_scale(), 0.00001f);
        EXPECT_EQ(stored::xp(), 700) << "failure changes no stored state";
        EXPECT_EQ(stored::levels_unlocked(), 1);
    }
}

TEST_F(GameplayResults, WithoutASoundManagerAFailureDoesNotFreezeTheGame) {
    race();
    eng::destroy(Vexo_Sound_Manager_Script::get());
    rt.frame(dt);
    // The manager must really be gone before the failure is raised, or the test would pass through
    // the ordinary path.
    ASSERT_EQ(Vexo_Sound_Manager_Script::get(), nullptr);
    c().level_fail_dailoug();
    EXPECT_TRUE(shown("/LevelFail"));
    // This is past the four seconds after which a result normally slows the game.
    seconds(5);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
}

TEST_F(GameplayResults, TheFirstResultWinsAndLaterOnesOnlyStopTheBike) {
    race({{"XP", 0}});
    c().level_complete_dailoug();
    c().level_fail_dailoug();
    c().level_complete_dailoug();
    c().level_complete_dailoug_Multiple();
    seconds(1);
    EXPECT_TRUE(kinematic());
    EXPECT_FALSE(shown("/LevelFail"));
    EXPECT_FALSE(shown("/LevelComplete/RankSecond"));
    // A second award would have brought the total to 4400.
    EXPECT_EQ(stored::xp(), 2200) << "one award";
    EXPECT_EQ(results(), std::vector<std::string>{"level_complete"});
    EXPECT_EQ(host().vibrations, 1);

    // The same rule is now tried with the failure first: a completion after it opens no dialog and
    // unlocks no level.
    race();
    const int unlocked = stored::levels_unlocked();
    c().level_fail_dailoug();
    c().level_complete_dailoug();
    EXPECT_FALSE(shown("/LevelComplete"));
    EXPECT_EQ(stored::levels_unlocked(), unlocked);
}

TEST_F(GameplayResults, TheWinAndStuntPosesClearTheSteeringInputs) {
    race();
    auto& rider = *c().bikeAnimController;
    using Call = void (Vexo_Gameplay_Script_Handler::*)();
    struct Case {
        Call call;
        const char* flag;
        const char* index;
        int max_index;
        const char* clip;
    };
    for (Case k : {Case{&Vexo_Gameplay_Script_Handler::winanimationCall, "win", "winindex", 3, "win"},
                   {&Vexo_Gameplay_Script_Handler::StuntanimationCall, "stunt", "stuntIndex", 2, "stunt"}}) {
        rider.crashed(false);
        // All four directions are pressed, opposites included, so the pose has to clear each one
        // and not just the latest.
        c().TurnUp(true);
        c().TurnLeft(true);
        c().TurnBack(true);
        c().TurnRight(true);
        (c().*k.call)();
        EXPECT_TRUE(rider.stuntChecker);
        EXPECT_FALSE(rider.forward || rider.back || rider.left || rider.right);
        EXPECT_TRUE(rider.CharAnim->get_bool(k.flag));
        int index = rider.CharAnim->get_integer(k.index);
        // The chosen pose may vary from call to call, so the test holds the index to its range, 1
        // to 3 for a win and 1 to 2 for a stunt.
        EXPECT_GE(index, 1);
        EXPECT_LE(index, k.max_index);
        EXPECT_EQ(audio().last_start(c().Player->path() + "/Rider")->clip, k.clip);
    }
}

}  // namespace
