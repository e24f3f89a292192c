#pragma once
// The busy indicator of the start-up screen: an arc on its image that grows to a
// full ring and shrinks away again, in real time so a slow frame never stalls it.
#include "engine/core/component.hpp"

class LoadingSpinner : public eng::Component {
public:
    float period = 1.2f;  // seconds for one grow and shrink

    void update() override;

private:
    double elapsed_ = 0;
};
