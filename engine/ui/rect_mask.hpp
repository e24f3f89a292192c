#pragma once
// Clips everything under its object to the object's rectangle: drawing (the
// painter scissors to it) and the pointer (a part of a child outside the mask
// cannot be pressed). Masks inside masks clip to the overlap of both.
#include "engine/core/component.hpp"

namespace eng {

class RectMask : public Component {};

}  // namespace eng
