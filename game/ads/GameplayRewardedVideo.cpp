#include "game/ads/GameplayRewardedVideo.hpp"

#include "engine/data/registry.hpp"
#include "game/gameplay/Reward_Timer_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(GameplayRewardedVideo) { REG_METHOD(showRewardedAd); }

namespace {
bool video_on_screen() { return eng::AdsClient::get().overlay().kind == eng::AdOverlay::rewarded; }
}  // namespace

void GameplayRewardedVideo::on_enable() {
    subscription_ = eng::AdsClient::get().onCompleteRewardedVideo.add([this] { video_completed(); });
}

void GameplayRewardedVideo::on_disable() {
    if (eng::Runtime::has_current() && eng::Runtime::current().find_service<eng::AdsClient>())
        eng::AdsClient::get().onCompleteRewardedVideo.remove(subscription_);
    subscription_ = 0;
    started_video_ = false;
    release_countdown();
}

// Every open offer's handler hears every completion: only the one whose button started it acts.
void GameplayRewardedVideo::video_completed() {
    if (!started_video_) return;
    started_video_ = false;
    release_countdown();
    Vexo_Gameplay_Script_Handler::gsh->RewardedVideoComplete();
}

// The completion comes at the end of the frame the video ends in, before this sees the
// overlay gone; a video closed early or never shown only lets the countdown go on.
void GameplayRewardedVideo::update() {
    if (video_on_screen()) {
        hold_countdown();
    } else {
        started_video_ = false;
        release_countdown();
    }
}

// An expired countdown has stopped itself and stays stopped.
void GameplayRewardedVideo::hold_countdown() {
    auto* countdown = game_object().get_component<Reward_Timer_Script>();
    if (holding_ || !countdown || countdown->Stop) return;
    countdown->Stop = true;
    holding_ = true;
}

void GameplayRewardedVideo::release_countdown() {
    if (!holding_) return;
    holding_ = false;
    if (auto* countdown = game_object().get_component<Reward_Timer_Script>()) countdown->Stop = false;
}

void GameplayRewardedVideo::showRewardedAd() {
    auto& client = eng::AdsClient::get();
    const bool screen_free = client.overlay().kind == eng::AdOverlay::none;
    client.requestRewardedVideo(client.slots.rewardedAdUnitId);
    client.showRewardedVideo();
    // Ours only if it was not already on screen for another button.
    started_video_ = screen_free && video_on_screen();
    if (started_video_) hold_countdown();
}
