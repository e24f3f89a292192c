// The simulated advertising client: what it records, and fill, no fill and early close.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "kits/ads/ads_client.hpp"

namespace {

TEST(AdsClient, RewardedVideoCompletesOnlyWhenFilledAndWatchedToTheEnd) {
    struct Case {
        const char* fill;
        int completions;
    };
    // Each outcome runs in its own runtime, and the fill is set before the request so that it
    // applies to the whole request and show.
    for (Case k : {Case{"fill", 1}, {"nofill", 0}, {"close-early", 0}}) {
        eng::Runtime rt;
        auto& ads = eng::AdsClient::get();
        ASSERT_TRUE(ads.set_fill(k.fill));
        int done = 0;
        ads.onCompleteRewardedVideo.add([&] { ++done; });
        ads.requestRewardedVideo(ads.slots.rewardedAdUnitId);
        ads.showRewardedVideo();
        // The two runs bracket the end of the video, five frames before and five after. For a
        // three-second video the checks fall at 175 and 185 frames.
        rt.frames(int(ads.video_seconds * 60) - 5, 1.0 / 60);
        EXPECT_EQ(done, 0) << k.fill << ": not before the video ends";
        rt.frames(10, 1.0 / 60);
        EXPECT_EQ(done, k.completions) << k.fill;
        // Holds for all three outcomes: whether or not the reward was earned, no overlay may be
        // left covering the game.
        EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::none);
    }
}

// At this scale three seconds of frames add up to 0.00003 s of game time, so a video counted in
// scaled time would never finish here. Games slow time almost to a stop behind a menu, and the
// advert has to end regardless.
TEST(AdsClient, TheVideoRunsInRealTimeUnderTheNearFrozenScale) {
    eng::Runtime rt;
    auto& ads = eng::AdsClient::get();
    int done = 0;
    ads.onCompleteRewardedVideo.add([&] { ++done; });
    eng::Time::set_time_scale(0.00001f);
    ads.requestRewardedVideo(ads.slots.rewardedAdUnitId);
    ads.showRewardedVideo();
    rt.frames(int(ads.video_seconds * 60) + 5, 1.0 / 60);
    EXPECT_EQ(done, 1);
}

TEST(AdsClient, ShowingWithoutARequestOrClosingEarlyEarnsNothing) {
    eng::Runtime rt;
    auto& ads = eng::AdsClient::get();
    int done = 0;
    ads.onCompleteRewardedVideo.add([&] { ++done; });
    // Nothing has been requested yet, so the show leaves no overlay. It must not leave anything
    // behind that would pay out later either, which the final count covers.
    ads.showRewardedVideo();
    EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::none);
    ads.requestRewardedVideo(ads.slots.rewardedAdUnitId);
    ads.showRewardedVideo();
    EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::rewarded);
    ads.close_overlay();  // the player's close button
    // Five seconds of frames, to catch a reward that arrives late after the close.
    rt.frames(300, 1.0 / 60);
    EXPECT_EQ(done, 0);
}

TEST(AdsClient, RecordsEveryCallWithItsSlotName) {
    eng::Runtime rt;
    auto& ads = eng::AdsClient::get();
    // The caller passes the identifier, and the client looks up which slot holds it so the record
    // can show the slot's name. An identifier that matches no slot, such as "custom-unit", is
    // recorded as it is.
    ads.requestInterstitialPreLoadAd(ads.slots.interOnModeSelection);
    ads.showInterstitialPreLoadAd(ads.slots.interOnModeSelection);
    ads.showBigBannerAd();
    ads.showExtraBigBannerAdLeftWithID("custom-unit");
    // Compares the whole list, so order, spelling and the absence of extra calls are all checked.
    EXPECT_EQ(ads.call_lines(),
              (std::vector<std::string>{R"({"op":"requestInterstitialPreLoadAd","slot":"interOnModeSelection"})",
                                        R"({"op":"showInterstitialPreLoadAd","slot":"interOnModeSelection"})",
                                        R"({"op":"showBigBannerAd","slot":"bigBannerAdUnitId"})",
                                        R"({"op":"showExtraBigBannerAdLeftWithID","slot":"custom-unit"})"}));
    // The banner calls made after the interstitial do not replace it; banners and the overlay are
    // tracked apart.
    EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::interstitial);
    EXPECT_TRUE(ads.banners_shown() == std::vector<std::string>{"left:custom-unit"}) << "the big banner has no unit";
    // An identifier that is not UTF-8 still prints as one JSON line.
    ads.showExtraBigBannerAdLeftWithID("bad\xff");
    // The stray byte becomes the replacement character U+FFFD, written as EF BF BD in UTF-8. The
    // expected text is split in three because escapes are not processed inside a raw string.
    EXPECT_EQ(ads.call_lines().back(), R"({"op":"showExtraBigBannerAdLeftWithID","slot":"bad)"
                                       "\xEF\xBF\xBD"
                                       R"("})");
}

// The casts pin the numeric values of the anchors as well as their names, so reordering the enum
// would fail here.
TEST(AdsClient, TheSlotTableHasTheFixedAnchorsSizesAndEmptySlots) {
    eng::AdSlots s;
    EXPECT_EQ(s.bannerPosition, eng::AdAnchor::top_left);
    EXPECT_EQ(int(s.BigbannerPosition), 4);
    EXPECT_EQ(int(s.ExtraBannerPositionright), 5);
    EXPECT_EQ(s.bannerSize.width, 300);
    EXPECT_EQ(s.bannerSize.height, 45);
    EXPECT_EQ(s.ExtraBigBannerSize.width, 250);
    EXPECT_EQ(s.BannerGamePlay.height, 50);
    EXPECT_TRUE(s.bigBannerAdUnitId.empty() && s.rectangleAdUnitId.empty() && s.interOnPauseAdUnitId.empty());
    EXPECT_FALSE(s.userConsent);
}

TEST(AdsClient, UnitSettingsFileOverridesIdentifiersAndLogsBadEntries) {
    eng::Runtime rt;
    const std::string path = ::testing::TempDir() + "ad_units.json";
    // bannerSize is a member of the table but cannot be set from the file, so it is reported just
    // like a made-up name. Bad entries are skipped one by one: the load still returns true and the
    // good entries around them apply.
    std::ofstream(path) << R"({"rewardedAdUnitId": "unit-x", "bannerSize": 3, "nonsense": "y", "userConsent": true})";
    eng::AdSlots s;
    eng::Log::clear();
    EXPECT_TRUE(s.load_file(path));
    EXPECT_EQ(s.rewardedAdUnitId, "unit-x");
    EXPECT_TRUE(s.userConsent);
    EXPECT_TRUE(eng::Log::contains("unknown slot 'bannerSize'"));
    EXPECT_TRUE(eng::Log::contains("unknown slot 'nonsense'"));
    // A file that cannot be read returns false and leaves the table as it was, so the value loaded
    // before is still there.
    EXPECT_FALSE(s.load_file(path + ".missing"));
    EXPECT_EQ(s.rewardedAdUnitId, "unit-x");
    eng::AdsClient::get().set_fill("sometimes");
    EXPECT_TRUE(eng::Log::contains("unknown fill setting"));
}

}  // namespace
