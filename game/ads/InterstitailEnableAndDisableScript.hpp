#pragma once
// Shows the selection interstitial each time its screen opens.
#include "engine/core/component.hpp"

class InterstitailEnableAndDisableScript : public eng::Component {
public:
    void on_enable() override;
};
