/*
 * Shows the finish caption and banner with a bell, then lets a routine take the banner down after
 * a real-time wait. The caption depends on the stored race mode and the handler's rank_first, so
 * the placing must be settled before ShowBanner runs.
 */
#include "game/gameplay/Finish_Banner_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "game/audio/sound.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"

ENG_REGISTER(Finish_Banner_Script) {
    REG_FIELD(banner);
    REG_FIELD(caption);
    REG_FIELD(holdSeconds);
    REG_FIELD(shown);
    REG_METHOD(ShowBanner);
}

const char* Finish_Banner_Script::caption_for(bool opponent_race, bool rank_first) {
    if (!opponent_race) return "FINISH!";
    return rank_first ? "1ST PLACE!" : "2ND PLACE";
}

void Finish_Banner_Script::ShowBanner() {
    // The flag is not cleared here, so a later call neither repeats the bell nor starts a second
    // hide routine.
    if (shown) return;
    shown = true;
    auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    caption->set_text(caption_for(stored::opponent_race(), gsh && gsh->rank_first));
    banner->set_active(true);
    sound::call(&sound::Manager::dingSoundEffect);
    start_routine(hide_later());
}

eng::Routine Finish_Banner_Script::hide_later() {
    co_await eng::realtime_seconds(holdSeconds);
    banner->set_active(false);
}
