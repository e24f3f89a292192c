#pragma once
// Shows the game-end interstitial each time its screen opens.
#include "engine/core/component.hpp"

class PreLoadInterstitailEnableAndDisableScript : public eng::Component {
public:
    void on_enable() override;
};
