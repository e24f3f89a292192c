/*
 * Shows or hides the standard banner when the component is enabled and does the reverse when it is
 * disabled, as ShowBanner selects.
 */
#include "game/ads/BannerEnableAndDisableScript.hpp"

#include "engine/data/registry.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(BannerEnableAndDisableScript) {
    REG_FIELD(ShowBanner);
    REG_METHOD(HideAd);
    REG_METHOD(ShowAd);
}

void BannerEnableAndDisableScript::on_enable() { ShowBanner ? show_banner() : hide_banner(); }
void BannerEnableAndDisableScript::on_disable() { ShowBanner ? hide_banner() : show_banner(); }

// Not subscribed to hide-all and show-all, so these do nothing.
void BannerEnableAndDisableScript::HideAd() {}
void BannerEnableAndDisableScript::ShowAd() {}

// Each showing asks for the banner first, so reopening the screen requests it again.
void BannerEnableAndDisableScript::show_banner() {
    auto& client = eng::AdsClient::get();
    client.requestBannerAd();
    client.showBannerAd();
}

void BannerEnableAndDisableScript::hide_banner() { eng::AdsClient::get().hideBannerAd(); }
