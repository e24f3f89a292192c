// The adverts drawn offscreen over a plain game screen: test banners where their
// anchors put them, then a rewarded video covering everything with its countdown,
// progress bar and close button, then an interstitial's card. The pictures are
// kept in the test temp folder.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_input.hpp"
#include "kits/ads/ad_screen.hpp"
#include "kits/ads/ads_client.hpp"

namespace {

// Used for both the screen size and the rendered image, so a rectangle from the layout can be
// sampled directly as pixel coordinates. Changing one without the other would make the samples
// miss their targets.
constexpr int W = 960, H = 540;

// Channels are held as floats from 0 to 255, and brightness is their plain average, so the
// mid-grey game screen reads about 128.
struct Rgb {
    float r, g, b;
    float brightness() const { return (r + g + b) / 3; }
};

struct AdPicture : ::testing::Test {
    eng::Runtime rt;
    // Must stay declared after rt: members are initialised in order, so the client is fetched once
    // the runtime exists.
    eng::AdsClient& ads = eng::AdsClient::get();
    eng::PixelImage img;
    std::string why;

    void SetUp() override {
        eng::Screen::set_size({float(W), float(H)});
        ads.on_screen = true;
        // The game behind: one mid-grey screen.
        auto* root = eng::GameObject::create("Canvas");
        root->add_component<eng::Canvas>();
        auto* back = eng::GameObject::create("Back", root);
        auto* rect = back->add_component<eng::RectTransform>();
        rect->anchor_min = {0, 0};
        rect->anchor_max = {1, 1};
        rect->size_delta = {0, 0};
        back->add_component<eng::Image>()->color = {0.5f, 0.5f, 0.5f, 1};
    }
    // Returns false when the picture cannot be rendered, with the reason in why. A failed PNG
    // write is recorded as a test failure but still returns true, because img is filled and the
    // pixel checks can go on.
    bool draw(const std::string& png) {
        if (!eng::render_to_image(rt, W, H, img, why)) return false;
        EXPECT_TRUE(eng::write_png(::testing::TempDir() + png, img, why)) << why;
        return true;
    }
    // Truncates to a whole pixel and clamps to the image, so a point on the right or bottom edge
    // is still valid: x = 960 reads column 959. Pixels are stored row by row, four bytes each, so
    // (480, 270) starts at byte (270 * 960 + 480) * 4 = 1038720.
    Rgb at(float x, float y) const {
        int px = std::clamp(int(x), 0, W - 1), py = std::clamp(int(y), 0, H - 1);
        const std::uint8_t* p = &img.rgba[std::size_t(py * W + px) * 4];
        return {float(p[0]), float(p[1]), float(p[2])};
    }
    eng::Rect rect_of(eng::GameObject* o) { return rt.service<eng::UiInput>().screen_rect_of(*o); }
};

TEST_F(AdPicture, ABannerThenARewardedVideoOverTheGame) {
    ads.showBannerAd();
    ads.showExtraBigBannerAdRight();
    ads.showBannerAd("unit-test-game");
    rt.frame(1.0 / 60);
    // The first drawing decides whether this machine can render at all and skips the test if not.
    // Later drawings are asserted, since by then rendering is known to work.
    if (!draw("ad_banner.png")) GTEST_SKIP() << "cannot draw offscreen: " << why;

    eng::Rect banner = rect_of(ads.screen()->banner_object("bannerAdUnitId"));
    EXPECT_EQ(banner.x, 0);
    EXPECT_EQ(banner.y, 0);
    // Both offsets are fractions of the banner's height, which keeps the sample inside the tag at
    // the left end however wide the banner is.
    Rgb tag = at(banner.x + banner.height * 0.4f, banner.y + banner.height * 0.25f);
    EXPECT_GT(tag.r, 200) << "the amber AD tag";
    EXPECT_LT(tag.b, 90);
    Rgb card = at(banner.x + banner.width * 0.97f, banner.y + banner.height * 0.5f);
    EXPECT_GT(card.brightness(), 215) << "a pale card";
    // One pixel in from the right edge, because x + width is already the first column outside the
    // banner.
    Rgb border = at(banner.x + banner.width - 1, banner.y + banner.height * 0.5f);
    EXPECT_LT(border.brightness(), 90) << "a dark border";
    eng::Rect square = rect_of(ads.screen()->banner_object("ExtraBigbannerRightAdUnitId"));
    EXPECT_EQ(square.x + square.width, W);
    EXPECT_EQ(square.y + square.height, H);
    EXPECT_GT(at(square.x + square.width * 0.9f, square.y + square.height * 0.9f).brightness(), 215);
    Rgb game = at(W * 0.5f, H * 0.5f);
    EXPECT_NEAR(game.brightness(), 128, 12) << "the game is untouched away from the banner";

    // The request has to come before the show; a rewarded video shown without one puts up no
    // overlay.
    ads.requestRewardedVideo(ads.slots.rewardedAdUnitId);
    ads.showRewardedVideo();
    rt.frames(int(ads.video_seconds * 60 / 2), 1.0 / 60);  // half way
    ASSERT_TRUE(draw("ad_rewarded.png")) << why;
    EXPECT_EQ(ads.screen()->countdown()->text, "Reward in 2");

    // A point near the left edge, beside the video, where the grey game showed before. Anything
    // under 30 means the backdrop is close to opaque there.
    EXPECT_LT(at(W * 0.04f, H * 0.5f).brightness(), 30) << "the backdrop covers the game";
    // The same point that read above 215 as the banner's card, so the drop comes from the overlay
    // lying on top.
    EXPECT_LT(at(banner.x + banner.width * 0.97f, banner.y + banner.height * 0.5f).brightness(), 30)
        << "and the banner";
    eng::GameObject* video = ads.screen()->overlay_object()->find_child("Rewarded");
    ASSERT_NE(video, nullptr);
    eng::Rect v = rect_of(video);
    Rgb screen = at(v.x + v.width * 0.2f, v.y + v.height * 0.6f);
    EXPECT_GT(screen.b, screen.r + 40) << "the video's blue screen";
    // Three pixels above the bottom of the video, inside the progress bar. Half way through, the
    // fill ends in the middle, so a quarter across is played and three quarters across is still to
    // play.
    Rgb played = at(v.x + v.width * 0.25f, v.y + v.height - 3);
    Rgb to_play = at(v.x + v.width * 0.75f, v.y + v.height - 3);
    EXPECT_GT(played.r, 200) << "the amber progress bar, half filled";
    EXPECT_LT(to_play.r, 150);
    eng::Rect close = rect_of(ads.screen()->close_button());
    EXPECT_GT(close.x, W * 0.85f);
    // Sampled near the top of the button to miss the cross, which the next check finds at the
    // centre.
    EXPECT_GT(at(close.x + close.width * 0.5f, close.y + close.height * 0.15f).brightness(), 200)
        << "a light close button";
    EXPECT_LT(at(close.x + close.width * 0.5f, close.y + close.height * 0.5f).brightness(), 100) << "with a dark cross";

    // Closed: the game and the banner are back; an interstitial shows its pale card.
    ads.close_overlay();
    ads.requestInterstitialPreLoadAd(ads.slots.interOnGpEndAdUnitId);
    ads.showInterstitialPreLoadAd(ads.slots.interOnGpEndAdUnitId);
    rt.frame(1.0 / 60);
    ASSERT_TRUE(draw("ad_interstitial.png")) << why;
    eng::Rect card_rect = rect_of(ads.screen()->overlay_object()->find_child("Interstitial"));
    EXPECT_TRUE(card_rect.contains({W / 2.0f, H / 2.0f}));
    // Taken to the left and below the middle of the card, where its plain background shows.
    EXPECT_GT(at(card_rect.x + card_rect.width * 0.1f, card_rect.y + card_rect.height * 0.6f).brightness(), 215);
    EXPECT_LT(at(W * 0.04f, H * 0.5f).brightness(), 30);
}

}  // namespace
