// The placement components on screens, and the gameplay offer's rewarded video.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "game/ads/AdsActivatorDeActovatorScript.hpp"
#include "game/ads/BannerPlacement.hpp"
#include "game/ads/InterstitailEnableAndDisableScript.hpp"
#include "kits/ads/ads_client.hpp"

namespace {

std::vector<std::string> ops() {
    std::vector<std::string> out;
    for (auto& c : eng::AdsClient::get().calls()) out.push_back(c.op + " " + c.slot);
    return out;
}

TEST(AdPlacement, AClearedFlagHidesTheBannerWhileItsScreenIsOpenAndShowAllOverridesIt) {
    eng::Runtime rt;
    eng::GameObject* dialog = eng::GameObject::create("Dialog");
    dialog->set_active(false);
    dialog->add_component<ExtraBigBannerLeftEnableAndDisableScript>()->show_while_open = false;
    dialog->set_active(true);
    EXPECT_EQ(ops(), std::vector<std::string>{"hideExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId"});
    eng::AdsClient::get().clear_calls();
    eng::AdsClient::get().showAllAds();
    EXPECT_EQ(ops(), (std::vector<std::string>{"showAllAds ", "requestExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId",
                                               "showExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId"}));
    eng::AdsClient::get().clear_calls();
    dialog->set_active(false);
    EXPECT_EQ(ops(), (std::vector<std::string>{"requestExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId",
                                               "showExtraBigBannerAdLeft ExtraBigbannerLeftAdUnitId"}));
    eng::AdsClient::get().clear_calls();
    eng::AdsClient::get().hideAllAds();
    EXPECT_EQ(ops(), std::vector<std::string>{"hideAllAds "}) << "unsubscribed once disabled";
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
    EXPECT_EQ(ops(), (std::vector<std::string>{"hideAllAds ", "requestInterstitialPreLoadAd interOnSelectionAdUnitId",
                                               "showInterstitialPreLoadAd interOnSelectionAdUnitId", "showAllAds "}));
}

}  // namespace
