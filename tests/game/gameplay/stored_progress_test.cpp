// What a result writes to the stored progress: counters at the ends of the int range,
// and a stored level number that start-up had to replace.
#include <limits>

#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

constexpr int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();

struct StoredProgress : RaceTest {
    static std::string xp_text() { return must(c().Xptext.get(), "XP text").text; }
};

TEST_P(StoredProgress, XpAwardsStopAtTheEndsOfTheIntRange) {
    struct Case {
        const char* what;
        int mode;
        bool first;
        int xp_before;
        int xp_after;
    };
    for (Case k : {Case{"time race", 0, true, 2147483000, top},
                   {"first place", 1, true, top - 100, top},
                   {"second place", 1, false, bottom + 500, bottom}}) {
        SCOPED_TRACE(k.what);
        race({{GC::currentLevelpref, 1}, {GC::ModePref, k.mode}, {"XP", k.xp_before}});
        if (k.mode == 0) {
            c().level_complete_dailoug();
        } else {
            c().rank_first = k.first;
            c().level_complete_dailoug_Multiple();
        }
        seconds(0.5);
        EXPECT_EQ(stored::xp(), k.xp_after);
        EXPECT_EQ(xp_text(), "   " + std::to_string(k.xp_after));
        if (k.mode == 0) {
            c().WatchVideoClicked_DoubleXp();
            c().RewardedVideoComplete();
            seconds(0.5);
            EXPECT_EQ(stored::xp(), top) << "the double-XP award too";
        }
    }
}

// Start-up plays level 1 for a stored number without a level object; the result rules
// then go by level 1 as well: its XP, no rate prompt, and the unlock judged on level 1.
TEST_P(StoredProgress, ASubstitutedLevelIsJudgedAsTheLevelPlayed) {
    struct Case {
        int stored_level, unlocked_before, unlocked_after;
    };
    for (Case k : {Case{0, 1, 2}, {-3, 1, 2}, {15, 1, 2}, {13, 13, 13}, {top, top, top}}) {
        SCOPED_TRACE("stored level " + std::to_string(k.stored_level));
        race({{GC::currentLevelpref, k.stored_level}, {GC::unlockLevelsPref, k.unlocked_before}, {"XP", 0}});
        ASSERT_EQ(c().selectedLevel_Prefs, 1);
        c().level_complete_dailoug();
        seconds(0.5);
        EXPECT_FALSE(shown(c().rate_us_dialoug));
        EXPECT_TRUE(shown(c().level_complete_canvas));
        EXPECT_EQ(stored::xp(), 11 * 200);
        EXPECT_EQ(stored::levels_unlocked(), k.unlocked_after);
        EXPECT_EQ(stored::selected_level(), k.stored_level) << "the menu's choice is left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoredProgress,
                         ::testing::Values(test::SceneKind::fixture, test::SceneKind::main_scene), test::scene_name);

}  // namespace
