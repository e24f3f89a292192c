#pragma once
// The opponent's picture on the opponent screen: one of `selectedOpponent`,
// drawn at random once per life of the object.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/image.hpp"

class Opponent_Selection : public eng::Component {
public:
    std::vector<std::string> selectedOpponent;  // sprite names
    eng::Ref<eng::Image> lastSprite;

    void start() override;
};
