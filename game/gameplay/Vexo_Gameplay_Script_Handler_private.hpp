#pragma once
// What the gameplay controller's source files share; nothing else includes it.
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/audio/sound.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/race_rules.hpp"

using Self = Vexo_Gameplay_Script_Handler;

namespace controller {

inline void warn(const std::string& what) { eng::Log::warning("Vexo_Gameplay_Script_Handler: " + what); }

}  // namespace controller
