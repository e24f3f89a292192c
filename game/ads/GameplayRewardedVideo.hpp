#pragma once
// On a gameplay offer dialog: its watch button calls showRewardedAd, and the
// completion of the video that button started reaches the controller's
// RewardedVideoComplete, once. (The controller itself never subscribes to the
// client.) Both offers can be open at once, and one video must not pay twice.
// The game runs on behind a video, so while any rewarded video is on screen the
// dialog's offer countdown is held: an offer never runs out behind a video.
#include <cstdint>

#include "engine/core/component.hpp"

class GameplayRewardedVideo : public eng::Component {
public:
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void showRewardedAd();

private:
    void video_completed();
    void hold_countdown();
    void release_countdown();
    std::uint64_t subscription_ = 0;
    bool started_video_ = false;  // this dialog's button started the video on screen
    bool holding_ = false;
};
