/*
 * Shows or hides the banner of unit ID on enable and does the opposite on disable, through the
 * client's left-side operations despite the type's name, and follows hide-all and show-all while
 * enabled.
 */
#include "game/ads/extraBigBannerWithIDRightEnableDisable.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(extraBigBannerWithIDRightEnableDisable) {
    REG_FIELD(ShowExtraBigBanner);
    REG_FIELD(ID);
    REG_METHOD(HideAd);
    REG_METHOD(ShowAd);
}

void extraBigBannerWithIDRightEnableDisable::on_enable() {
    subscription_.subscribe([this] { HideAd(); }, [this] { ShowAd(); });
    if (ShowExtraBigBanner)
        ShowAd();
    else
        HideAd();
}

void extraBigBannerWithIDRightEnableDisable::on_disable() {
    if (ShowExtraBigBanner)
        HideAd();
    else
        ShowAd();
    // Dropped here rather than left to the destructor, so a disabled component no longer reacts to
    // the events.
    subscription_.unsubscribe();
}

void extraBigBannerWithIDRightEnableDisable::HideAd() { eng::AdsClient::get().hideExtraBigBannerAdLeftWithID(ID); }

void extraBigBannerWithIDRightEnableDisable::ShowAd() {
    auto& client = eng::AdsClient::get();
    client.requestExtraBigBannerAdLeftWithID(ID);
    client.showExtraBigBannerAdLeftWithID(ID);
}
