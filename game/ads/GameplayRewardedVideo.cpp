#include "game/ads/GameplayRewardedVideo.hpp"

#include "engine/data/registry.hpp"
#include "game/gameplay/Reward_Timer_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(GameplayRewardedVideo) { REG_METHOD(showRewardedAd); }

void GameplayRewardedVideo::on_enable() {
    subscription_ = eng::AdsClient::get().onCompleteRewardedVideo.add(
        [] { Vexo_Gameplay_Script_Handler::gsh->RewardedVideoComplete(); });
}

void GameplayRewardedVideo::on_disable() {
    if (eng::Runtime::has_current() && eng::Runtime::current().find_service<eng::AdsClient>())
        eng::AdsClient::get().onCompleteRewardedVideo.remove(subscription_);
    subscription_ = 0;
    release_countdown();
}

// A video closed before its end leaves the offer open: its countdown goes on.
void GameplayRewardedVideo::update() {
    if (holding_ && eng::AdsClient::get().overlay().kind != eng::AdOverlay::rewarded) release_countdown();
}

void GameplayRewardedVideo::release_countdown() {
    if (!holding_) return;
    holding_ = false;
    if (auto* countdown = game_object().get_component<Reward_Timer_Script>()) countdown->Stop = false;
}

void GameplayRewardedVideo::showRewardedAd() {
    auto& client = eng::AdsClient::get();
    client.requestRewardedVideo(client.slots.rewardedAdUnitId);
    client.showRewardedVideo();
    // Without this the offer could run out behind the video and the reward land on a failed level.
    auto* countdown = game_object().get_component<Reward_Timer_Script>();
    if (countdown && !countdown->Stop && client.overlay().kind == eng::AdOverlay::rewarded) {
        countdown->Stop = true;
        holding_ = true;
    }
}
