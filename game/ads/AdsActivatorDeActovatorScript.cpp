/*
 * Asks the ads client to hide all ads when the component is enabled and to show them again when it
 * is disabled.
 */
#include "game/ads/AdsActivatorDeActovatorScript.hpp"

#include "engine/data/registry.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(AdsActivatorDeActovatorScript) {}

void AdsActivatorDeActovatorScript::on_enable() { eng::AdsClient::get().hideAllAds(); }
void AdsActivatorDeActovatorScript::on_disable() { eng::AdsClient::get().showAllAds(); }
