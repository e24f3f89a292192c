#pragma once
// On a gameplay offer dialog: its watch button calls showRewardedAd, and while the
// dialog is open a completed video reaches the controller's RewardedVideoComplete.
// (The controller itself never subscribes to the client.)
#include <cstdint>

#include "engine/core/component.hpp"

class GameplayRewardedVideo : public eng::Component {
public:
    void on_enable() override;
    void on_disable() override;
    void showRewardedAd();

private:
    std::uint64_t subscription_ = 0;
};
