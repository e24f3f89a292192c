// The gameplay controller's pause, resume and leaving commands.
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/wiring.hpp"

// For now the pause only shows its dialog and takes the buttons away; the
// freeze, resume and the leaving commands come with the pause screen itself.
void Vexo_Gameplay_Script_Handler::pause_game_play() {
    eng::Log::info("Vexo_Gameplay_Script_Handler: pause_game_play");
    hide_all_game_play_buttons();
    gameplay::set_active(pause_dailoug, true, "Vexo_Gameplay_Script_Handler", "pause_dailoug");
}
