#pragma once
// Goes straight to the menu scene when it starts, with no loading screen.
#include "engine/core/component.hpp"

class SplashVideo_Script : public eng::Component {
public:
    void start() override;
};
