/*
 * Registers two slider callbacks by name and forwards each to the sound manager's method of the
 * same name.
 */
#include "game/menus/MenuSoundSliders.hpp"

#include "engine/data/registry.hpp"
#include "game/audio/sound.hpp"

ENG_REGISTER(MenuSoundSliders) {
    REG_METHOD(changeVolume);
    REG_METHOD(changeMusic_Vol);
}

void MenuSoundSliders::changeVolume() { sound::call(&sound::Manager::changeVolume); }
void MenuSoundSliders::changeMusic_Vol() { sound::call(&sound::Manager::changeMusic_Vol); }
