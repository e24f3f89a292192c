// The adverts as drawn in the window: the overlay takes the presses and the back
// key from the game, only a video watched to the end earns, banners sit at their
// anchors whatever the window, and the unit settings file is read once per run.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_input.hpp"
#include "kits/ads/ad_screen.hpp"
#include "kits/ads/ads_client.hpp"

// What the game under the advert would do with a press or the back key.
struct AdTestGame : eng::Component {
    // Both counters show what got past the overlay: clicks rises when the button's handler runs,
    // backs once for each frame in which the game sees the back key.
    int clicks = 0, backs = 0;
    void Pressed() { ++clicks; }
    void update() override {
        if (eng::Input::back_key_down()) ++backs;
    }
};
// Registers Pressed under its name, which SetUp needs to bind the button's click by the string
// "Pressed".
ENG_REGISTER(AdTestGame) { REG_METHOD(Pressed); }

namespace {

struct AdScreenTest : ::testing::Test {
    eng::Runtime rt;
    eng::AdsClient& ads = eng::AdsClient::get();
    AdTestGame* game = nullptr;
    // Counts completed videos through the client's event, so a second payment for one video would
    // show as well as a missing one.
    int rewards = 0;

    void SetUp() override {
        eng::Screen::set_size({1280, 720});
        ads.on_screen = true;
        ads.onCompleteRewardedVideo.add([this] { ++rewards; });
        // A game screen that is one big button.
        auto* root = eng::GameObject::create("Canvas");
        root->add_component<eng::Canvas>();
        auto* button = eng::GameObject::create("Play", root);
        // Stretched over the whole canvas, so a press at any point of the window reaches the game
        // unless something lies above it.
        auto* rect = button->add_component<eng::RectTransform>();
        rect->anchor_min = {0, 0};
        rect->anchor_max = {1, 1};
        rect->size_delta = {0, 0};
        button->add_component<eng::Image>();
        game = button->add_component<AdTestGame>();
        button->add_component<eng::Button>()->on_click.add(button, "Pressed");
        rt.frame(1.0 / 60);
    }
    // Requests before showing, then runs one frame so the overlay's objects are up to date. That
    // frame already counts towards the video's length.
    void show_video() {
        ads.requestRewardedVideo(ads.slots.rewardedAdUnitId);
        ads.showRewardedVideo();
        rt.frame(1.0 / 60);
    }
    // Sends the press through the UI's own hit testing, so whatever is on top at that point
    // receives it, then runs a frame for the result to take effect.
    void click(eng::Vec2 at) {
        rt.service<eng::UiInput>().click_at(at);
        rt.frame(1.0 / 60);
    }
    eng::Vec2 centre_of(eng::GameObject* o) { return rt.service<eng::UiInput>().screen_rect_of(*o).center(); }
};

TEST_F(AdScreenTest, TheOverlayTakesPressesAndClosingEarlyEarnsNothingWhileAFullVideoEarnsOnce) {
    show_video();
    ASSERT_NE(ads.screen(), nullptr);
    EXPECT_EQ(ads.screen()->countdown()->text, "Reward in 3");
    click({640, 400});
    EXPECT_EQ(game->clicks, 0) << "the game's button is under the overlay";
    EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::rewarded);

    click(centre_of(ads.screen()->close_button()));
    EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::none);
    EXPECT_FALSE(ads.screen()->overlay_object()->active_self());
    // Runs half a second past the full length of the video, long enough for a closed video that
    // was still counting to pay out by mistake.
    rt.frames(int(ads.video_seconds * 60) + 30, 1.0 / 60);
    EXPECT_EQ(rewards, 0) << "closed before the end";
    click({640, 400});
    EXPECT_EQ(game->clicks, 1) << "with the overlay gone the game gets its presses again";

    show_video();
    // With the frame in show_video this stops 29 frames short of the end, about 0.48 s. The text
    // still says 1, so the seconds left are rounded up and not to the nearest.
    rt.frames(int(ads.video_seconds * 60) - 30, 1.0 / 60);
    EXPECT_EQ(ads.screen()->countdown()->text, "Reward in 1");
    // 29 of these 40 frames finish the video and the rest run past it, which would expose a second
    // reward.
    rt.frames(40, 1.0 / 60);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(ads.screen()->overlay_object()->active_self());
}

TEST_F(AdScreenTest, TheBackKeyClosesAnOverlayOnScreenInsteadOfReachingTheGame) {
    ads.requestInterstitialPreLoadAd(ads.slots.interOnSelectionAdUnitId);
    ads.showInterstitialPreLoadAd(ads.slots.interOnSelectionAdUnitId);
    rt.frame(1.0 / 60);
    // The one key press is offered to both the overlay and the game in the next frame. The overlay
    // closes and the game's counter stays at 0, so a single press cannot do both.
    rt.input().press_back();
    rt.frame(1.0 / 60);
    EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::none);
    EXPECT_EQ(game->backs, 0);
    rt.input().press_back();
    rt.frame(1.0 / 60);
    EXPECT_EQ(game->backs, 1) << "no advert up: the game has its back key";

    // Off screen (headless) the overlay is only a model: the game keeps the key and its buttons.
    ads.on_screen = false;
    show_video();
    rt.input().press_back();
    rt.frame(1.0 / 60);
    click({640, 400});
    // One press from before and one from this part. The overlay is still open in the client, yet
    // it no longer claims the key.
    EXPECT_EQ(game->backs, 2);
    EXPECT_EQ(game->clicks, 1);
    // The client's state and the drawn screen are separate: the overlay still counts as rewarded
    // while the screen object is inactive.
    EXPECT_EQ(ads.overlay().kind, eng::AdOverlay::rewarded);
    EXPECT_FALSE(ads.screen()->game_object().active_self());
    // The video keeps its own time without being drawn, so headless runs still earn the reward.
    rt.frames(int(ads.video_seconds * 60) + 5, 1.0 / 60);
    EXPECT_EQ(rewards, 1);
}

// Sizes scale with window height over 720, and the width does not matter. At 800 x 360 the factor
// is 0.5, so 300 x 45 becomes 150 x 22.5, and the 250 x 250 square becomes 125 x 125 with its
// corner at (800 - 125, 360 - 125) = (675, 235).
TEST_F(AdScreenTest, BannersSitAtTheirAnchorsInDpThatFollowTheWindowHeight) {
    ads.showBannerAd();                             // top-left 300 x 45
    ads.showExtraBigBannerAdRight();                // bottom-right 250 x 250
    ads.showBannerAd("unit-g");                     // gameplay banner: bottom-left 250 x 50
    ads.showExtraBigBannerAdRightWithID("unit-r");  // bottom-right 300 x 40
    struct Case {
        eng::Vec2 window;
        // The key the screen files a banner under: the slot's name for the fixed banners, or
        // "game:" or "right:" followed by the identifier for those shown by identifier.
        const char* slot;
        eng::Rect expected;
    };
    const Case cases[] = {
        {{1280, 720}, "bannerAdUnitId", {0, 0, 300, 45}},
        {{1280, 720}, "ExtraBigbannerRightAdUnitId", {1030, 470, 250, 250}},
        {{1280, 720}, "game:unit-g", {0, 670, 250, 50}},
        {{1280, 720}, "right:unit-r", {980, 680, 300, 40}},
        {{800, 360}, "bannerAdUnitId", {0, 0, 150, 22.5f}},
        {{800, 360}, "ExtraBigbannerRightAdUnitId", {675, 235, 125, 125}},
        {{800, 360}, "game:unit-g", {0, 335, 125, 25}},
        {{800, 360}, "right:unit-r", {650, 340, 150, 20}},
    };
    for (const Case& k : cases) {
        // The banners are not shown again after a resize; one frame is enough for the existing
        // objects to take their new places.
        eng::Screen::set_size(k.window);
        rt.frame(1.0 / 60);
        eng::GameObject* banner = ads.screen()->banner_object(k.slot);
        ASSERT_NE(banner, nullptr) << k.slot;
        eng::Rect r = rt.service<eng::UiInput>().screen_rect_of(*banner);
        const std::string where = std::string(k.slot) + " in " + std::to_string(int(k.window.x));
        EXPECT_NEAR(r.x, k.expected.x, 0.01f) << where;
        EXPECT_NEAR(r.y, k.expected.y, 0.01f) << where;
        EXPECT_NEAR(r.width, k.expected.width, 0.01f) << where;
        EXPECT_NEAR(r.height, k.expected.height, 0.01f) << where;
    }
    // Hiding goes by identifier and leaves the other banners up. The object stays findable and is
    // just inactive.
    ads.hideExtraBigBannerAdRightWithID("unit-r");
    rt.frame(1.0 / 60);
    EXPECT_FALSE(ads.screen()->banner_object("right:unit-r")->active_self());
    EXPECT_TRUE(ads.screen()->banner_object("game:unit-g")->active_self());
}

// The identifiers come from settings/ads.json in the content folder when the client is made.
TEST(AdSettingsFile, LoadedWhenTheClientIsMadeAndBuiltInValuesKeptWhenMissingOrBad) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "ad_settings";
    std::filesystem::create_directories(dir / "settings");
    struct Case {
        const char* contents;  // nullptr: no file
        const char* rewarded;
        // Text the log must contain, or nullptr when the load must leave the log empty.
        const char* log;
    };
    const Case cases[] = {
        {R"({"rewardedAdUnitId": "unit-from-file", "userConsent": false})", "unit-from-file", nullptr},
        {nullptr, "unit-test-rewarded", "cannot read the unit settings"},
        {"{\"rewardedAdUnitId\": \"unit-from", "unit-test-rewarded", "is not a JSON object"},
    };
    for (const Case& k : cases) {
        // Clears the previous case's file, so that the case with no contents really finds none.
        std::filesystem::remove(dir / "settings/ads.json");
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // client reads it.
        if (k.contents) std::ofstream(dir / "settings/ads.json") << k.contents;
        // Has to come before the runtime and the first get(), because the file is read when the
        // client is made and a later change of folder would not reach it.
        eng::set_content_root(dir);
        eng::Runtime rt;
        // Each pass has its own runtime and so its own client. The second case gets the built-in
        // identifier back, not the one loaded in the first.
        EXPECT_EQ(eng::AdsClient::get().slots.rewardedAdUnitId, k.rewarded);
        // In the branch without a log text, the message with front() is evaluated just when the
        // check fails, and then there is at least one line to print.
        if (k.log)
            EXPECT_TRUE(eng::Log::contains(k.log)) << k.log;
        else
            EXPECT_TRUE(eng::Log::lines().empty()) << eng::Log::lines().front();
    }

    // The game's own file is the test account, the same as the built-in values.
    eng::set_content_root(BIKERACE_SOURCE_DIR "/content");
    {
        eng::Runtime rt;
        const eng::AdSlots& s = eng::AdsClient::get().slots;
        // A default-constructed table holds the built-in values, so the comparison follows them if
        // they are edited and the content file then has to be edited too.
        const eng::AdSlots built_in;
        EXPECT_TRUE(eng::Log::lines().empty());
        EXPECT_EQ(s.applicationId, built_in.applicationId);
        EXPECT_EQ(s.rewardedAdUnitId, built_in.rewardedAdUnitId);
        EXPECT_EQ(s.interOnGpEndAdUnitId, built_in.interOnGpEndAdUnitId);
        EXPECT_TRUE(s.bigBannerAdUnitId.empty());
        EXPECT_FALSE(s.userConsent);
    }
    // The content root outlives this test, so it is reset to keep later tests from reading
    // settings through it.
    eng::set_content_root({});
}

}  // namespace
