#pragma once
// The garage's turntable is lit like the forest world: its own sun, the forest
// sky and fog. The render settings outlive scenes, so coming back from a desert
// race would otherwise leave the desert's look on the menu.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/light.hpp"

class ShowcaseLighting : public eng::Component {
public:
    eng::Ref<eng::Light> sun;
    std::string skybox = "Sky_Forest";
    eng::Color fog{0.7f, 0.84f, 0.94f, 1};

    void on_enable() override;
};
