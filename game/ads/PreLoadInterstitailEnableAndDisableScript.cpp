/*
 * Requests the game-end interstitial and at once asks the client to show it, each time the
 * component is enabled.
 */
#include "game/ads/PreLoadInterstitailEnableAndDisableScript.hpp"

#include "engine/data/registry.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(PreLoadInterstitailEnableAndDisableScript) {}

void PreLoadInterstitailEnableAndDisableScript::on_enable() {
    auto& client = eng::AdsClient::get();
    client.requestInterstitialPreLoadAd(client.slots.interOnGpEndAdUnitId);
    client.showInterstitialPreLoadAd(client.slots.interOnGpEndAdUnitId);
}
