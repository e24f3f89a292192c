#pragma once
// Shows a bottom-left banner by identifier while its screen is open (flag set) or hides it then (flag
// cleared); follows the client's hide-all and show-all events while enabled.
// Named for the right side but placed bottom-left.
#include <string>

#include "game/ads/ad_subscription.hpp"

class extraBigBannerWithIDRightEnableDisable : public eng::Component {
public:
    bool ShowExtraBigBanner = true;
    std::string ID;

    void on_enable() override;
    void on_disable() override;
    void HideAd();
    void ShowAd();

private:
    ads::Subscription subscription_;
};
