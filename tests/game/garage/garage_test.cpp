// The garage on its prefab: browsing, buying, choosing, the XP rewards and the
// stat bars, with a stand-in menu controller.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/game_state/Vexo_States_Handler_Script.hpp"
#include "game/game_state/stored_keys.hpp"
#include "kits/ads/ads_client.hpp"
#include "tests/game/garage/garage_fixture.hpp"

ENG_REGISTER_AS(test::GarageTestMenu, "GarageTestMenu") {
    REG_FIELD(vehicleSelection);
    REG_FIELD(garage);
}

namespace {

using test::GarageTest;
using GC = Game_Constant_Script;

TEST_F(GarageTest, AFirstRunShowsTheFreeBikeAndPricesTheRest) {
    load();
    EXPECT_EQ(g().carNo, 0);
    // Keys count from 1 and carNo from 0, so unLockCar1 belongs to bike 0 and unLockCar3 to bike
    // 2.
    EXPECT_EQ(eng::Prefs::get_int("unLockCar1", 0), 1) << "stored at creation, before the garage opens";
    EXPECT_FALSE(g().enabled()) << "the menu enables it";
    open_garage();
    EXPECT_EQ(g().XPText->text, "   0");
    EXPECT_FALSE(on(g().Lockeddialoge));
    EXPECT_TRUE(on(g().selectButton));
    EXPECT_FALSE(on(g().left));
    EXPECT_TRUE(on(g().right));
    EXPECT_EQ(g().currentBus_name->text, "Street Runner");
    EXPECT_EQ(g().buyText->text, "0") << "an unlocked bike among the first three shows the first price";
    // A fill moves a tenth of the way each frame, so these 18 frames let the bars come to rest.
    seconds(0.3);
    // From empty the bars land on the bike's values; to the next bike they come to rest just short.
    auto& stats0 = *g().states[0]->get_component<Vexo_States_Handler_Script>();
    EXPECT_NEAR(g().Speed->fill_amount, stats0.speed, 1e-5);
    EXPECT_NEAR(g().Acceleration->fill_amount, stats0.accelaration, 1e-5);
    EXPECT_NEAR(g().Strength->fill_amount, stats0.sterngth, 1e-5);
    EXPECT_NEAR(g().Handling->fill_amount, stats0.handling, 1e-5);
    g().OnNextButton();
    seconds(0.3);
    auto& stats1 = *g().states[1]->get_component<Vexo_States_Handler_Script>();
    EXPECT_NEAR(g().Speed->fill_amount, stats1.speed, 0.025f);
    // Speed rises from bike 0 to bike 1, so stopping short means resting below the value, not
    // above it.
    EXPECT_LE(g().Speed->fill_amount, stats1.speed);
    EXPECT_FLOAT_EQ(g().Handling->fill_amount, stats1.handling) << "the same handling: one step, no change";
    g().OnBackButton();
    for (int n = 1; n <= 5; ++n) {
        g().OnNextButton();
        EXPECT_TRUE(on(g().Lockeddialoge)) << n;
        EXPECT_FALSE(on(g().selectButton)) << n;
        EXPECT_EQ(g().buyText->text, eng::format_number(g().xps[std::size_t(n)], "n0")) << n;
        EXPECT_EQ(g().currentBus_name->text, g().busNames[std::size_t(n)]);
    }
    EXPECT_EQ(g().buyText->text, "30,000");
}

TEST_F(GarageTest, TheArrowsStopAtBothEndsAndTheModelFollowsAMomentLater) {
    load();
    open_garage();
    // Five presses reach bike 5, the last of six; the other two must change nothing.
    for (int i = 0; i < 7; ++i) g().OnNextButton();
    EXPECT_EQ(g().carNo, 5);
    EXPECT_FALSE(on(g().right));
    EXPECT_TRUE(on(g().left));
    for (int i = 0; i < 7; ++i) g().OnBackButton();
    EXPECT_EQ(g().carNo, 0);
    EXPECT_FALSE(on(g().left));
    seconds(0.5);

    // Two presses inside 0.1 s: the name changes at each press, the model once, to the second.
    audio().clear();
    g().OnNextButton();
    // 2 frames are about 0.033 s, so the second press falls inside the 0.1 s wait of the first.
    rt.frames(2, dt);
    g().OnNextButton();
    EXPECT_EQ(g().currentBus_name->text, "Road King");
    EXPECT_TRUE(on(g().cars[0])) << "the model changes 0.1 s after the press";
    seconds(0.2);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(on(g().cars[std::size_t(k)]), k == 2) << k;
    // The angle reads back as a positive one, so -140 shows as 360 - 140 = 220.
    EXPECT_NEAR(g().cars[2]->transform().local_euler_angles().y, 220, 0.01) << "turned to -140 degrees";
    EXPECT_EQ(effects(), (std::vector<std::string>{"slide", "slide"}));
}

TEST_F(GarageTest, BuyingWithJustEnoughLeavesNothingAndOneShortChangesNothing) {
    // One XP below the 4000 that bike 1 costs.
    load({{"XP", 3999}});
    open_garage();
    g().OnNextButton();
    audio().clear();
    g().BuyButtonClicked();
    EXPECT_EQ(effects(), std::vector<std::string>{"click"});
    EXPECT_TRUE(on(g().notEnoughCash));
    EXPECT_EQ(stored::xp(), 3999);
    EXPECT_FALSE(stored::car_unlocked(1));
    EXPECT_TRUE(on(g().Lockeddialoge));
    seconds(1);
    g().BuyButtonClicked();  // a second message step while the first runs
    // Now 2.9 s after the first message and 1.9 s after the second. The next wait reaches 3.1 s,
    // past the end of the first step, while the second would hold until 4 s.
    seconds(1.9);
    EXPECT_TRUE(on(g().notEnoughCash));
    seconds(0.2);
    EXPECT_FALSE(on(g().notEnoughCash)) << "the first step hides it at its 3 s";

    eng::Prefs::set_int("XP", 4000);
    g().BuyButtonClicked();
    EXPECT_EQ(stored::xp(), 0);
    EXPECT_TRUE(stored::car_unlocked(1));
    EXPECT_FALSE(on(g().Lockeddialoge));
    EXPECT_TRUE(on(g().selectButton));
    EXPECT_EQ(g().XPText->text, " 0");

    // Bike 2 costs 9000, and 12345 - 9000 = 3345.
    eng::Prefs::set_int("XP", 12345);
    g().OnNextButton();
    g().BuyButtonClicked();
    EXPECT_EQ(g().XPText->text, " 3,345") << "one blank and grouping after a purchase";
    g().OnBackButton();
    EXPECT_FALSE(on(g().Lockeddialoge)) << "a bought bike stays unlocked";
}

TEST_F(GarageTest, TheTimeRaceLoadsAtOnceAndTheOpponentRaceAfterItsScreen) {
    load({{"unLockCar3", 1}});
    open_garage();
    g().OnNextButton();
    g().OnNextButton();
    g().SelectButton();
    EXPECT_EQ(GC::vehicle_no, 2);
    EXPECT_EQ(menu().loads, 1);

    // The mode is read at the press, so it can change while the garage is open.
    eng::Prefs::set_int(GC::ModePref, 1);
    const double pressed = eng::Time::time();
    audio().clear();
    g().SelectButton();
    EXPECT_TRUE(on(g().characterSelectScreen));
    EXPECT_FALSE(on(menu().vehicleSelection));
    EXPECT_FALSE(on(menu().garage));
    EXPECT_EQ(effects(), (std::vector<std::string>{"click", "character"}));
    seconds(2.9);
    EXPECT_EQ(effect_sounding(), "character");
    seconds(0.2);
    EXPECT_EQ(effect_sounding(), "") << "cut at 3 s";
    EXPECT_EQ(menu().loads, 1);
    // 3.1 s have passed, so this reaches 4.1 s and takes in the load due at 4 s.
    seconds(1);
    EXPECT_EQ(menu().loads, 2);
    EXPECT_NEAR(menu().loaded_at - pressed, 4.0, 1e-6);
}

TEST_F(GarageTest, WithoutAMenuControllerSelectSaysSoAndNothingBreaks) {
    load({}, false);
    open_garage();
    // Drops older messages, so the one checked below comes from this press.
    eng::Log::clear();
    g().SelectButton();
    EXPECT_EQ(GC::vehicle_no, 0);
    EXPECT_TRUE(eng::Log::contains("no menu controller on '/Menu'"));
    eng::Prefs::set_int(GC::ModePref, 1);
    g().SelectButton();
    // Runs past the 4 s mark where the race would load, to show that having no menu does no harm
    // there either.
    seconds(4.5);
    EXPECT_TRUE(on(g().characterSelectScreen)) << "the opponent screen still shows";
}

TEST_F(GarageTest, BackGoesHomeAndLeavesTheSubscriptionInPlace) {
    load({{"XP", 1000}});
    open_garage();
    audio().clear();
    g().BackButton();
    EXPECT_EQ(effects(), std::vector<std::string>{"click"});
    EXPECT_TRUE(on(g().main_menu_screen));
    EXPECT_FALSE(on(g().truckselection));
    EXPECT_FALSE(on(g().garage));

    auto& ads = eng::AdsClient::get();
    ads.clear_calls();
    g().showRewardedAd();
    ASSERT_EQ(ads.calls().size(), 2u);
    EXPECT_EQ(ads.calls()[0].op + " " + ads.calls()[0].slot, "requestRewardedVideo rewardedAdUnitId");
    EXPECT_EQ(ads.calls()[1].op, "showRewardedVideo");
    ads.onCompleteRewardedVideo.raise();
    // The stored 1000 plus 500 for the video; the direct call below adds 200 more.
    EXPECT_EQ(stored::xp(), 1500);
    EXPECT_EQ(g().XPText->text, "   1500") << "plain digits after the video";
    g().onRewardedVideoAdShownEvent();
    EXPECT_EQ(stored::xp(), 1700);
    EXPECT_EQ(g().XPText->text, "   1,700");

    // The first completion used up the reward, so raising the event again without another
    // showRewardedAd adds nothing.
    ads.onCompleteRewardedVideo.raise();
    EXPECT_EQ(stored::xp(), 1700) << "one video, one reward";

    g().showRewardedAd();
    g().set_enabled(false);
    ads.onCompleteRewardedVideo.raise();
    EXPECT_EQ(stored::xp(), 1700) << "unsubscribed once disabled";
}

TEST_F(GarageTest, TheXpRewardsStopAtTheTopOfTheIntRange) {
    constexpr int top = std::numeric_limits<int>::max();
    // 300 below the top, so adding 500 would pass it by 200. The sum has to be clamped, because
    // signed int overflow is undefined.
    load({{"XP", top - 300}});
    open_garage();
    g().showRewardedAd();
    eng::AdsClient::get().onCompleteRewardedVideo.raise();
    EXPECT_EQ(stored::xp(), top) << "+500 saturates";
    EXPECT_EQ(g().XPText->text, "   " + std::to_string(top));
    eng::Prefs::set_int("XP", top - 100);
    g().onRewardedVideoAdShownEvent();
    EXPECT_EQ(stored::xp(), top) << "+200 saturates";
}

TEST_F(GarageTest, TheRewardUnlocksTheFirstThreeAndTheBikeOnShow) {
    load();
    open_garage();
    // Four presses put bike 4 on show, so bikes 0, 1, 2 and 4 end up unlocked while 3 and 5 stay
    // locked.
    for (int i = 0; i < 4; ++i) g().OnNextButton();
    g().car_Rewawd();
    for (int n = 0; n < 6; ++n) EXPECT_EQ(stored::car_unlocked(n), n <= 2 || n == 4) << n;
    EXPECT_FALSE(on(g().Lockeddialoge));
    EXPECT_TRUE(on(g().selectButton));
}

}  // namespace
