#include "game/gameplay/Vexo_Time_Script.hpp"

#include "engine/data/registry.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"

ENG_REGISTER(Vexo_Time_Script) {
    REG_BASE(Countdown);
    REG_METHOD(WatchVideoActive);
}

void Vexo_Time_Script::on_enable() {
    Countdown::on_enable();
    start_routine(delayedLevelFail());
}

// Runs while the object is active; the timer goes on below zero while the offer is open.
eng::Routine Vexo_Time_Script::delayedLevelFail() {
    for (;;) {
        co_await eng::seconds(0.5);
        // Allowances and continuations are whole seconds, so zero is hit exactly.
        // The clock runs on after the result (behind a rate prompt at full speed): a decided
        // level has no time-over.
        auto& gsh = *Vexo_Gameplay_Script_Handler::gsh;
        if (TimerVal == 0 && !gsh.level_complete_or_fail_event) {
            gsh.timeoverToFail = true;
            WatchVideoActive();
        }
    }
}

void Vexo_Time_Script::WatchVideoActive() {
    auto& gsh = *Vexo_Gameplay_Script_Handler::gsh;
    if (gsh.isRewardedVideo_timeover) {
        gsh.timeoverToFail = true;
        gsh.level_fail_dailoug();
        return;
    }
    gsh.RccControlsDeActive();
    gsh.RewardedVideoDialogue_timeover->set_active(true);
    gsh.make_player_kinematic();
}
