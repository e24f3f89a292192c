#pragma once
// The gameplay banner of unit `ID`, shown or hidden as its screen opens and closes.
#include <string>

#include "game/ads/ad_subscription.hpp"

class BannerGamePlayEnable : public eng::Component {
public:
    std::string ID;
    bool EnableCheck = true;
    bool DisableCheck = false;

    void on_enable() override;
    void on_disable() override;
    void HideAd();
    void ShowAd();

private:
    void request_and_show();
    ads::Subscription subscription_;
};
