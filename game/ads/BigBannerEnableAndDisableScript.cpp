/*
 * Shows or hides the big banner on enable and does the opposite on disable, following hide-all and
 * show-all events in between through its subscription.
 */
#include "game/ads/BigBannerEnableAndDisableScript.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(BigBannerEnableAndDisableScript) {
    REG_FIELD(ShowBigBanner);
    REG_METHOD(HideAd);
    REG_METHOD(ShowAd);
}

void BigBannerEnableAndDisableScript::on_enable() {
    subscription_.subscribe([this] { HideAd(); }, [this] { ShowAd(); });
    if (ShowBigBanner)
        ShowAd();
    else
        HideAd();
}

void BigBannerEnableAndDisableScript::on_disable() {
    if (ShowBigBanner)
        HideAd();
    else
        ShowAd();
    // Ends the callbacks that captured `this`; they are in place only between enable and disable.
    subscription_.unsubscribe();
}

void BigBannerEnableAndDisableScript::HideAd() { eng::AdsClient::get().hideBigBannerAd(); }

void BigBannerEnableAndDisableScript::ShowAd() {
    auto& client = eng::AdsClient::get();
    client.requestBigBannerAd();
    client.showBigBannerAd();
}
