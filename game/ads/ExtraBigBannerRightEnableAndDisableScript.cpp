/*
 * Shows the right extra-big banner on enable and hides it on disable, or the reverse when
 * ShowExtraBigBanner is false, and follows hide-all and show-all in between.
 */
#include "game/ads/ExtraBigBannerRightEnableAndDisableScript.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(ExtraBigBannerRightEnableAndDisableScript) {
    REG_FIELD(ShowExtraBigBanner);
    REG_METHOD(HideAd);
    REG_METHOD(ShowAd);
}

void ExtraBigBannerRightEnableAndDisableScript::on_enable() {
    subscription_.subscribe([this] { HideAd(); }, [this] { ShowAd(); });
    if (ShowExtraBigBanner)
        ShowAd();
    else
        HideAd();
}

// The flag is read again here, so a change made while the screen is open decides what closing
// does.
void ExtraBigBannerRightEnableAndDisableScript::on_disable() {
    if (ShowExtraBigBanner)
        HideAd();
    else
        ShowAd();
    subscription_.unsubscribe();
}

void ExtraBigBannerRightEnableAndDisableScript::HideAd() { eng::AdsClient::get().hideExtraBigBannerAdRight(); }

void ExtraBigBannerRightEnableAndDisableScript::ShowAd() {
    auto& client = eng::AdsClient::get();
    client.requestExtraBigBannerAdRight();
    client.showExtraBigBannerAdRight();
}
