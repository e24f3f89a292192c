#pragma once
// The standard banner, shown (flag set) or hidden (flag cleared) while its screen
// is open. It ignores the hide-all and show-all events.
#include "engine/core/component.hpp"

class BannerEnableAndDisableScript : public eng::Component {
public:
    bool ShowBanner = true;

    void on_enable() override;
    void on_disable() override;
    void HideAd();
    void ShowAd();

private:
    void show_banner();
    void hide_banner();
};
