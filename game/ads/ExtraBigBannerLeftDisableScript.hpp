#pragma once
// Left on a few screens from an older layout; it does nothing.
#include "engine/core/component.hpp"

class ExtraBigBannerLeftDisableScript : public eng::Component {};
