#include "game/ads/GameplayRewardedVideo.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(GameplayRewardedVideo) { REG_METHOD(showRewardedAd); }

void GameplayRewardedVideo::on_enable() {
    subscription_ = eng::AdsClient::get().onCompleteRewardedVideo.add([] {
        if (auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get()) gsh->RewardedVideoComplete();
        else eng::Log::warning("GameplayRewardedVideo: video completed without a gameplay controller");
    });
}

void GameplayRewardedVideo::on_disable() {
    if (eng::Runtime::has_current() && eng::Runtime::current().find_service<eng::AdsClient>())
        eng::AdsClient::get().onCompleteRewardedVideo.remove(subscription_);
    subscription_ = 0;
}

void GameplayRewardedVideo::showRewardedAd() {
    auto& client = eng::AdsClient::get();
    client.requestRewardedVideo(client.slots.rewardedAdUnitId);
    client.showRewardedVideo();
}
