#pragma once
// Marks the buttons under its object as part of a driving screen (a race's HUD):
// while any of them is the focus's to take, the arrow keys belong to the game and
// nothing is focused, as with the held driving pads. A keyboard player sees no
// pads, so without this the arrows that ride the bike would also walk the HUD's
// buttons. A dialog that covers them (its dim) gives the arrows back to the menu.
#include "engine/core/component.hpp"

namespace eng {

class DrivingScreen : public Component {};

}  // namespace eng
