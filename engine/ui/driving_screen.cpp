/*
 * Registers a marker component that has no fields of its own.
 */
#include "engine/ui/driving_screen.hpp"

#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(DrivingScreen) {}

}  // namespace eng
