/*
 * Shows the left extra-big banner on enable and hides it on disable, or the reverse when
 * ShowExtraBigBanner is false. While enabled, the subscription routes hide-all and show-all to
 * HideAd and ShowAd.
 */
#include "game/ads/ExtraBigBannerLeftEnableAndDisableScript.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(ExtraBigBannerLeftEnableAndDisableScript) {
    REG_FIELD(ShowExtraBigBanner);
    REG_METHOD(HideAd);
    REG_METHOD(ShowAd);
}

void ExtraBigBannerLeftEnableAndDisableScript::on_enable() {
    subscription_.subscribe([this] { HideAd(); }, [this] { ShowAd(); });
    if (ShowExtraBigBanner)
        ShowAd();
    else
        HideAd();
}

void ExtraBigBannerLeftEnableAndDisableScript::on_disable() {
    if (ShowExtraBigBanner)
        HideAd();
    else
        ShowAd();
    subscription_.unsubscribe();
}

void ExtraBigBannerLeftEnableAndDisableScript::HideAd() { eng::AdsClient::get().hideExtraBigBannerAdLeft(); }

// Also the show-all callback, so each such event requests the banner again before showing it.
void ExtraBigBannerLeftEnableAndDisableScript::ShowAd() {
    auto& client = eng::AdsClient::get();
    client.requestExtraBigBannerAdLeft();
    client.showExtraBigBannerAdLeft();
}
