#pragma once
// The settings dialog's sliders call the sound manager through this: the
// manager that plays is the one of the whole run, not the menu scene's own
// copy (which removes itself), so the sliders cannot name it in the scene.
#include "engine/core/component.hpp"

class MenuSoundSliders : public eng::Component {
public:
    void changeVolume();
    void changeMusic_Vol();
};
