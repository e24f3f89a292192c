#pragma once
// On a screen that must be free of banners: hides every subscribed banner while open.
#include "engine/core/component.hpp"

class AdsActivatorDeActovatorScript : public eng::Component {
public:
    void on_enable() override;
    void on_disable() override;
};
