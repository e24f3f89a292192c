/*
 * Shows or hides the banner of unit ID on enable and does the opposite on disable, through the
 * client's right-side operations despite the type's name, and follows hide-all and show-all while
 * enabled.
 */
#include "game/ads/extraBigBannerWithIDLeftEnableDisable.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(extraBigBannerWithIDLeftEnableDisable) {
    REG_FIELD(ShowExtraBigBanner);
    REG_FIELD(ID);
    REG_METHOD(HideAd);
    REG_METHOD(ShowAd);
}

void extraBigBannerWithIDLeftEnableDisable::on_enable() {
    subscription_.subscribe([this] { HideAd(); }, [this] { ShowAd(); });
    if (ShowExtraBigBanner)
        ShowAd();
    else
        HideAd();
}

void extraBigBannerWithIDLeftEnableDisable::on_disable() {
    if (ShowExtraBigBanner)
        HideAd();
    else
        ShowAd();
    subscription_.unsubscribe();
}

void extraBigBannerWithIDLeftEnableDisable::HideAd() { eng::AdsClient::get().hideExtraBigBannerAdRightWithID(ID); }

// Request, show and hide must stay on the same side with the same ID, or hiding would address
// another banner than the one shown.
void extraBigBannerWithIDLeftEnableDisable::ShowAd() {
    auto& client = eng::AdsClient::get();
    client.requestExtraBigBannerAdRightWithID(ID);
    client.showExtraBigBannerAdRightWithID(ID);
}
