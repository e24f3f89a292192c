#pragma once
// Shows the right extra-big banner while its screen is open (flag set) or hides it then (flag
// cleared); follows the client's hide-all and show-all events while enabled.
#include "game/ads/ad_subscription.hpp"

class ExtraBigBannerRightEnableAndDisableScript : public eng::Component {
public:
    bool ShowExtraBigBanner = true;

    void on_enable() override;
    void on_disable() override;
    void HideAd();
    void ShowAd();

private:
    ads::Subscription subscription_;
};
