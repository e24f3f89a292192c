#pragma once
// About half of the civilians cheer: a coin flip at start sets the animator's
// "cheering" for the rest of the figure's life.
#include "engine/core/component.hpp"

class civilianAnimationControllerScript : public eng::Component {
public:
    void start() override;
};
