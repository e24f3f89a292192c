/*
 * Requests the selection interstitial and at once asks the client to show it, each time the
 * component is enabled.
 */
#include "game/ads/InterstitailEnableAndDisableScript.hpp"

#include "engine/data/registry.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(InterstitailEnableAndDisableScript) {}

void InterstitailEnableAndDisableScript::on_enable() {
    auto& client = eng::AdsClient::get();
    client.requestInterstitialPreLoadAd(client.slots.interOnSelectionAdUnitId);
    client.showInterstitialPreLoadAd(client.slots.interOnSelectionAdUnitId);
}
