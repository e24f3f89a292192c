/*
 * Adds two routines to the base countdown each time the object is enabled. One polls TimerVal and,
 * once it is no longer above zero, fails the level and hides the panel; the other blinks the text.
 */
#include "game/gameplay/Reward_Timer_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"

ENG_REGISTER(Reward_Timer_Script) { REG_BASE(Countdown); }

void Reward_Timer_Script::on_enable() {
    Countdown::on_enable();
    start_routine(delayedLevelFail());
    start_routine(Blink());
}

// Ends for good once the offer has run out.
eng::Routine Reward_Timer_Script::delayedLevelFail() {
    for (;;) {
        // Polling twice a second means the fail can follow the end of the countdown by up to about
        // half a second.
        co_await eng::seconds(0.5);
        if (TimerVal > 0) continue;
        Stop = true;
        Vexo_Gameplay_Script_Handler::gsh->level_fail_dailoug();
        // The text sits on the offer's panel.
        if (eng::GameObject* panel = TimerText->game_object().parent()) panel->set_active(false);
        co_return;
    }
}

eng::Routine Reward_Timer_Script::Blink() {
    for (;;) {
        co_await eng::seconds(0.5);
        // Each pass flips the text, giving half a second on and half a second off; the loop has no
        // exit of its own.
        TimerText->set_enabled(!TimerText->enabled());
    }
}
