#pragma once
// On a gameplay offer dialog: its watch button calls showRewardedAd, and while the
// dialog is open a completed video reaches the controller's RewardedVideoComplete.
// (The controller itself never subscribes to the client.) The game runs on behind
// the video, so the dialog's offer countdown is held until the video is over.
#include <cstdint>

#include "engine/core/component.hpp"

class GameplayRewardedVideo : public eng::Component {
public:
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void showRewardedAd();

private:
    void release_countdown();
    std::uint64_t subscription_ = 0;
    bool holding_ = false;
};
