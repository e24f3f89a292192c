// The placement components on screens, and the gameplay offer's rewarded video.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "game/ads/AdsActivatorDeActovatorScript.hpp"
#include "game/ads/BannerPlacement.hpp"
#include "game/ads/InterstitailEnableAndDisableScript.hpp"
#include "kits/ads/ads_client.hpp"

namespace {

// Joins each recorded client call as "op slot", in the order the calls were made, so comparing two
// lists also checks the order. A call with an empty slot keeps the space, hence expected strings
// such as "hideAllAds ".
std::vector<std::string> ops() {
    std::vector<std::string> out;
    for (auto& c : eng::AdsClient::get().calls()) out.push_back(c.op + " " + c.slot);
    return out;
}

TEST(AdPlacement, AClearedFlagHidesTheBannerWhileItsScreenIsOpenAndShowAllOverridesIt) {
    eng::Runtime rt;
    eng::GameObject* dialog = eng::GameObject::create("Dialog");
    // The dialog is inactive while the component is added, so the flag is already cleared when
    // set_active(true) enables the component.
    dialog->set_active(false);
    dialog->add_component<ExtraBigBannerLeftEnableAndDisableScript>()->show_while_open = false;
    dialog->set_active(true);
    EXPECT_EQ(ops(), std::vector<std::string>{"hideExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId"});
    eng::AdsClient::get().clear_calls();
    eng::AdsClient::get().showAllAds();
    // The client records its own showAllAds first, then the call made by the subscribed banner.
    // The banner shows although its flag is still false.
    EXPECT_EQ(ops(), (std::vector<std::string>{"showAllAds ", "showExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId"}));
    eng::AdsClient::get().clear_calls();
    // Closing with a cleared flag does the reverse of opening: the banner is requested again and
    // then shown.
    dialog->set_active(false);
    EXPECT_EQ(ops(), (std::vector<std::string>{"requestExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId",
                                               "showExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId"}));
    eng::AdsClient::get().clear_calls();
    eng::AdsClient::get().hideAllAds();
    EXPECT_EQ(ops(), std::vector<std::string>{"hideAllAds "}) << "unsubscribed once disabled";
}

// A show-all shows the banners the screens already requested; it asks for none again.
TEST(AdPlacement, ShowAllOnlyShowsEverySubscribedBanner) {
    // The lambdas capture nothing, so they convert to the plain function pointer in add. The
    // components that take an ID get it inside the lambda, before the screen is activated.
    struct Case {
        const char* type;
        void (*add)(eng::GameObject&);
        const char* show;
    };
    for (Case k :
         {Case{"big", [](eng::GameObject& o) { o.add_component<BigBannerEnableAndDisableScript>(); },
               "showBigBannerAd bigBannerAdUnitId"},
          {"extra-big left", [](eng::GameObject& o) { o.add_component<ExtraBigBannerLeftEnableAndDisableScript>(); },
           "showExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId"},
          {"extra-big right", [](eng::GameObject& o) { o.add_component<ExtraBigBannerRightEnableAndDisableScript>(); },
           "showExtraBigBannerAdRight ExtraBigbannerRightAdUnitId"},
          {"by ID, left",
           [](eng::GameObject& o) {
               // The left component calls the right-side operation but passes the left slot, so
               // the expected string mixes Right and Left. The right component below mirrors this.
               o.add_component<extraBigBannerWithIDLeftEnableDisable>()->ID = "unit-test-extra-left";
           },
           "showExtraBigBannerAdRightWithID ExtraBigbannerLeftAdUnitId"},
          {"by ID, right",
           [](eng::GameObject& o) {
               o.add_component<extraBigBannerWithIDRightEnableDisable>()->ID = "unit-test-extra-right";
           },
           "showExtraBigBannerAdLeftWithID ExtraBigbannerRightAdUnitId"},
          {"gameplay", [](eng::GameObject& o) { o.add_component<BannerGamePlayEnable>()->ID = "unit-test-banner"; },
           "showBannerAd bannerAdUnitId"}}) {
        SCOPED_TRACE(k.type);
        // A new Runtime for each case keeps the previous case's banner from answering this case's
        // showAllAds, which would add an entry to the exact list.
        eng::Runtime rt;
        eng::GameObject* screen = eng::GameObject::create("Screen");
        screen->set_active(false);
        k.add(*screen);
        screen->set_active(true);
        // Activation has already made its own calls. Dropping them here leaves just what
        // showAllAds causes, so a repeated request would appear as an extra entry.
        eng::AdsClient::get().clear_calls();
        eng::AdsClient::get().showAllAds();
        EXPECT_EQ(ops(), (std::vector<std::string>{"showAllAds ", k.show}));
    }
}

TEST(AdPlacement, TheStandardBannerIgnoresHideAllAndTheIdLeftComponentUsesTheRightSide) {
    eng::Runtime rt;
    eng::GameObject* screen = eng::GameObject::create("Screen");
    screen->set_active(false);
    screen->add_component<BannerEnableAndDisableScript>();
    screen->add_component<extraBigBannerWithIDLeftEnableDisable>()->ID = "unit-test-extra-left";
    screen->set_active(true);
    auto& ads = eng::AdsClient::get();
    ads.clear_calls();
    ads.hideAllAds();
    // Two components are on the screen but just one hide follows hideAllAds. It comes from the ID
    // component, and a reaction from the standard banner would make the list longer.
    EXPECT_EQ(ops(),
              (std::vector<std::string>{"hideAllAds ", "hideExtraBigBannerAdRightWithID ExtraBigbannerLeftAdUnitId"}));
}

TEST(AdPlacement, ABannerFreeScreenAndAnInterstitialScreen) {
    eng::Runtime rt;
    eng::GameObject* screen = eng::GameObject::create("Screen");
    screen->set_active(false);
    screen->add_component<AdsActivatorDeActovatorScript>();
    screen->add_component<InterstitailEnableAndDisableScript>();
    screen->set_active(true);
    screen->set_active(false);
    // The list spans opening and closing together, since nothing is cleared in between. The
    // banner-free component frames it, with hideAllAds first and showAllAds last, and the
    // interstitial's request has to come before its show.
    EXPECT_EQ(ops(), (std::vector<std::string>{"hideAllAds ", "requestInterstitialPreLoadAd interOnSelectionAdUnitId",
                                               "showInterstitialPreLoadAd interOnSelectionAdUnitId", "showAllAds "}));
}

}  // namespace
