#include "game/gameplay/Vexo_Time_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/timer_ticks.hpp"
#include "game/gameplay/wiring.hpp"

ENG_REGISTER(Vexo_Time_Script) {
    REG_FIELD(TimerText);
    REG_FIELD(TimerVal);
    REG_FIELD(mm_ss);
    REG_FIELD(Stop);
    REG_FIELD(minutes);
    REG_FIELD(seconds);
    REG_METHOD(WatchVideoActive);
}

namespace {
constexpr const char* self_name = "Vexo_Time_Script";
}

// Drawn in start, not awake: the controller writes the allowance right after enabling us.
void Vexo_Time_Script::start() {
    if (TimerText)
        TimerText->set_text(gameplay::plain_seconds(TimerVal));
    else
        gameplay::missing(self_name, "TimerText");
}

void Vexo_Time_Script::on_enable() {
    start_routine(TimeCounter(this));
    start_routine(delayedLevelFail(this));
}

eng::Routine Vexo_Time_Script::TimeCounter(Vexo_Time_Script* self) {
    // The timer keeps going below zero while the offer is open.
    for (;;) {
        co_await eng::seconds(1);
        gameplay::tick({self->TimerText, self->TimerVal, self->mm_ss, self->Stop, self->minutes, self->seconds},
                       red_below, self_name);
    }
}

eng::Routine Vexo_Time_Script::delayedLevelFail(Vexo_Time_Script* self) {
    for (;;) {
        co_await eng::seconds(0.5);
        // Allowances and continuations are whole seconds, so zero is hit exactly.
        if (self->TimerVal == 0) {
            if (auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get()) gsh->timeoverToFail = true;
            self->WatchVideoActive();
        }
    }
}

void Vexo_Time_Script::WatchVideoActive() {
    auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    if (!gsh) return eng::Log::warning(std::string(self_name) + ": time over without a gameplay controller");
    if (gsh->isRewardedVideo_timeover) {
        gsh->timeoverToFail = true;
        gsh->level_fail_dailoug();
        return;
    }
    gsh->RccControlsDeActive();
    gameplay::set_active(gsh->RewardedVideoDialogue_timeover, true, self_name, "RewardedVideoDialogue_timeover");
    auto* body = gsh->Player ? gsh->Player->get_component<eng::Rigidbody>() : nullptr;
    if (body)
        body->set_kinematic(true);
    else
        eng::Log::warning(std::string(self_name) + ": no Rigidbody on the player vehicle");
}
