#pragma once
// The way scripts reach the sound manager. Every call does nothing when no
// manager is registered (a scene opened on its own, a test fixture), so callers
// never check for one:
//
//   sound::click();
//   sound::music(&Vexo_Sound_Manager_Script::mmSound);
//   sound::call(&Vexo_Sound_Manager_Script::CountDownEffect);
//   sound::call(&Vexo_Sound_Manager_Script::AudioListinerVolume, 0.5f);
#include <utility>

#include "engine/core/game_object.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"

namespace sound {

using Manager = Vexo_Sound_Manager_Script;

// The registered manager, or nullptr. For the rare caller that hands it something.
inline Manager* manager() { return Manager::get(); }

// One of the manager's operations, with its arguments.
template <class... P, class... A>
void call(void (Manager::*op)(P...), A&&... args) {
    if (Manager* sm = manager()) (sm->*op)(std::forward<A>(args)...);
}

// The click every button handler plays first.
inline void click() { call(&Manager::buttonClickSound); }

// Music or a result jingle, named by the manager's own clip field.
inline void music(eng::ClipRef Manager::*clip) {
    if (Manager* sm = manager()) sm->playMusic_Sound(sm->*clip);
}
inline void jingle(eng::ClipRef Manager::*clip) {
    if (Manager* sm = manager()) sm->levelFail_Or_CompleteSound(sm->*clip);
}

// Scene loads keep the manager only as a root object: every caller that changes
// scenes detaches it first.
inline void keep_over_scene_load() {
    if (Manager* sm = manager()) sm->game_object().set_parent(nullptr);
}

}  // namespace sound
