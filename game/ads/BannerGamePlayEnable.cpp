/*
 * Requests and shows, or hides, the banner of unit ID on enable and again on disable, each by its
 * own flag, and answers the client's hide-all and show-all events in between.
 */
#include "game/ads/BannerGamePlayEnable.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(BannerGamePlayEnable) {
    REG_FIELD(ID);
    REG_FIELD(EnableCheck);
    REG_FIELD(DisableCheck);
    REG_METHOD(HideAd);
    REG_METHOD(ShowAd);
}

void BannerGamePlayEnable::on_enable() {
    subscription_.subscribe([this] { HideAd(); }, [this] { ShowAd(); });
    if (EnableCheck)
        request_and_show();
    else
        HideAd();
}

// DisableCheck does not depend on EnableCheck: with both true the banner is requested and shown at
// both moments.
void BannerGamePlayEnable::on_disable() {
    if (DisableCheck)
        request_and_show();
    else
        HideAd();
    subscription_.unsubscribe();
}

void BannerGamePlayEnable::request_and_show() {
    auto& client = eng::AdsClient::get();
    client.requestGameBanner(ID);
    client.showBannerAd(ID);
}

void BannerGamePlayEnable::HideAd() { eng::AdsClient::get().hideBannerAd(ID); }
void BannerGamePlayEnable::ShowAd() { eng::AdsClient::get().showBannerAd(ID); }
