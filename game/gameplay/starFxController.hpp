#pragma once
// The stars of the completion dialog: lights `ea` stars one by one, `delay`
// seconds of real time apart, so the near-frozen result screen still shows them.
#include <vector>

#include "engine/core/component.hpp"

class starFxController : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> starFX;
    int ea = 0;  // stars to light, 1..3
    int currentEa = 0;
    float delay = 0.5f;
    float currentDelay = 0;
    bool isEnd = false;

    void on_enable() override;
    void update() override;
};
