#pragma once
// What the garage needs of the menu controller on its own object. The menu
// controller implements this next to eng::Component; the garage finds it with
// get_component<garage::MenuSide>() and never needs the controller's header.
#include "engine/core/game_object.hpp"

namespace garage {

class MenuSide {
public:
    virtual ~MenuSide() = default;
    // Loading screen, then the gameplay scene in the background.
    virtual void GamePlaySceneLoad() = 0;
    // The controller's `vehicleSelection` and `garage` objects, which the opponent
    // screen hides; nullptr when the scene left them unset.
    virtual eng::GameObject* vehicle_selection_screen() const = 0;
    virtual eng::GameObject* garage_display() const = 0;
};

}  // namespace garage
