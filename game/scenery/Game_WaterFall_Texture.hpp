#pragma once
// Scrolls the object's own material upward without end: a waterfall.
#include "engine/core/component.hpp"
#include "game/scenery/renderer_material.hpp"

class Game_WaterFall_Texture : public eng::Component {
public:
    float speed = 0;  // texture offset units per second

    // Taken at start; public only so it can be registered for reading.
    scenery::RendererMaterial mat;

    void start() override;
    void update() override;
};
