/*
 * Registers a marker component that has no fields of its own.
 */
#include "engine/ui/rect_mask.hpp"

#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(RectMask) {}

}  // namespace eng
