#pragma once
// The ear of the scene. Its volume is global: one per run, scaling every source.
#include "engine/core/component.hpp"

namespace eng {

class AudioListener : public Component {
public:
    static float volume();
    // Clamped to 0..1.
    static void set_volume(float volume);
};

}  // namespace eng
