/*
 * Checks how saved settings and progress behave on a new installation and at the ends of the int
 * range, and how the shared game constants behave. The store tests write raw integers through
 * eng::Prefs and read them back through the stored functions, so both must reach the same store,
 * which the fixture makes current before each test body. The last two tests work without that
 * store: they check how car keys are built and that shared values return to their defaults under a
 * new eng::Runtime.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/store.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/game_state/stored_keys.hpp"

namespace {

// A fresh installation: an in-memory store with no keys.
struct FreshInstall : ::testing::Test {
    eng::Runtime rt;
    eng::Store store{eng::Store::Options{}};
    void SetUp() override { eng::Store::set_current(&store); }
    // TearDown runs before the fixture's members are destroyed, so the current-store pointer is
    // cleared while the store still exists and cannot dangle.
    void TearDown() override { eng::Store::set_current(nullptr); }
};

TEST_F(FreshInstall, EveryReadYieldsItsDefault) {
    EXPECT_EQ(stored::selected_level(), 1);
    EXPECT_EQ(stored::levels_unlocked(), 1);
    EXPECT_EQ(stored::mode(), 0);
    EXPECT_EQ(stored::season(), 0);
    EXPECT_EQ(stored::difficulty(), 0);
    EXPECT_EQ(stored::xp(), 0);
    EXPECT_EQ(stored::quality(), 3);
    EXPECT_EQ(stored::saved_volume(), 1.0f);
    EXPECT_EQ(stored::saved_music_volume(), 1.0f);
    EXPECT_FALSE(stored::remove_damage());
    EXPECT_FALSE(stored::double_time());
    EXPECT_FALSE(stored::car_unlocked(0));
}

TEST_F(FreshInstall, ModifiersCountOnlyWhenExactlyOne) {
    // Together these three values rule out a plain non-zero test as well as a greater-than-zero
    // one.
    for (int v : {0, 2, -1}) {
        eng::Prefs::set_int(Game_Constant_Script::removeDamagePref, v);
        EXPECT_FALSE(stored::remove_damage()) << v;
    }
    eng::Prefs::set_int(Game_Constant_Script::removeDamagePref, 1);
    eng::Prefs::set_int(Game_Constant_Script::doubleTimePref, 1);
    EXPECT_TRUE(stored::remove_damage());
    EXPECT_TRUE(stored::double_time());
}

TEST_F(FreshInstall, OutOfRangeValuesPassThroughUnchanged) {
    eng::Prefs::set_int("XP", -600);
    eng::Prefs::set_int(Game_Constant_Script::ModePref, 7);
    EXPECT_EQ(stored::xp(), -600);
    EXPECT_EQ(stored::mode(), 7);
}

TEST_F(FreshInstall, AwardsToStoredCountersStopAtTheIntRange) {
    constexpr int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    struct Case {
        int stored, award, xp_after;
    };
    // Sums are held at both ends of int: 2147483000 + 2200 would be 2147485200, which is 1553 too
    // many, so the total stops at 2147483647. The last two rows stay in range and show that zero
    // is no floor: 500 - 1100 gives -600.
    for (Case k : {Case{2147483000, 2200, top},
                   {top, 1, top},
                   {top - 200, 200, top},
                   {bottom + 500, -1100, bottom},
                   {bottom, -1, bottom},
                   {500, -1100, -600},
                   {-600, 2200, 1600}}) {
        eng::Prefs::set_int("XP", k.stored);
        EXPECT_EQ(stored::add_xp(k.award), k.xp_after) << k.stored << " + " << k.award;
        EXPECT_EQ(stored::xp(), k.xp_after);
    }
    stored::set_levels_unlocked(top);
    EXPECT_EQ(stored::add_levels_unlocked(1), top);
    EXPECT_EQ(stored::levels_unlocked(), top) << "every level stays unlocked";
    stored::set_levels_unlocked(12);
    EXPECT_EQ(stored::add_levels_unlocked(1), 13);
}

TEST(GameConstants, CarKeysAppendTheDecimalNumber) {
    EXPECT_EQ(Game_Constant_Script::unlockCarKey(0), "unLockCar1");
    EXPECT_EQ(Game_Constant_Script::unlockCarKey(5), "unLockCar6");
    // The key carries the index plus one, so index 9 is the first to need two digits.
    EXPECT_EQ(Game_Constant_Script::unlockCarKey(9), "unLockCar10");
}

TEST(GameConstants, SharedValuesStartOverEveryRunAndAreReadableByName) {
    {
        eng::Runtime first;
        Game_Constant_Script::vehicle_no = 4;
        Game_Constant_Script::isHomeScreen = true;
        Game_Constant_Script::area = 2;
    }
    // The first runtime is already destroyed at the closing brace above, so the two do not overlap
    // and the defaults below belong to a new run.
    eng::Runtime second;
    EXPECT_EQ(Game_Constant_Script::vehicle_no, 0);
    EXPECT_FALSE(Game_Constant_Script::isHomeScreen);
    EXPECT_FALSE(Game_Constant_Script::isModeScreen);
    EXPECT_EQ(Game_Constant_Script::area, 0);
    auto* key = eng::Registry::instance().find_static("Game_Constant_Script", "currentLevelpref");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->get(), eng::Json("Selected Level"));
}

}  // namespace
