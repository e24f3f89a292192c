/*
 * Registers a component type that has no fields, methods or behaviour of its own.
 */
#include "game/ads/ExtraBigBannerLeftDisableScript.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(ExtraBigBannerLeftDisableScript) {}
