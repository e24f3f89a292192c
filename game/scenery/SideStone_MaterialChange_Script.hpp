#pragma once
// Dresses the object for the world of the level: its whole material list is
// swapped once, for forest, desert or snow.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/scene/material.hpp"

class SideStone_MaterialChange_Script : public eng::Component {
public:
    std::vector<eng::Material> forest, desert, snow;

    void awake() override;
    eng::Routine MaterialChange();
};
