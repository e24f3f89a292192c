/*
 * Keeps a list of objects active exactly while the touch flag is set. A change of input device is
 * turned into the flag, and apply passes the flag on at every update, so a value written by
 * another script also reaches the objects.
 */
#include "game/gameplay/Touch_Controls_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(Touch_Controls_Script) {
    REG_FIELD(touchOnly);
    REG_FIELD(touchPlayer);
}

bool Touch_Controls_Script::touch_player_after(eng::InputDevice device, bool before) {
    switch (device) {
        case eng::InputDevice::touch: return true;
        case eng::InputDevice::keyboard:
        case eng::InputDevice::controller: return false;
        // No device settles nothing, so the earlier flag stands and a scene's own setting survives
        // start.
        case eng::InputDevice::none: break;
    }
    return before;
}

void Touch_Controls_Script::start() {
    seen_ = eng::Input::device();
    touchPlayer = touch_player_after(seen_, touchPlayer);
    apply();
}

// Only a change of device moves the flag, so a scene (or a script) may set it.
void Touch_Controls_Script::update() {
    eng::InputDevice now = eng::Input::device();
    if (now != seen_) {
        seen_ = now;
        touchPlayer = touch_player_after(now, touchPlayer);
    }
    apply();
}

void Touch_Controls_Script::apply() {
    // Comparing first limits set_active to objects that differ, including one that something else
    // has switched meanwhile.
    for (auto& o : touchOnly)
        if (o->active_self() != touchPlayer) o->set_active(touchPlayer);
}
