#include "game/gameplay/Reward_Timer_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/timer_ticks.hpp"
#include "game/gameplay/wiring.hpp"

ENG_REGISTER(Reward_Timer_Script) {
    REG_FIELD(TimerText);
    REG_FIELD(TimerVal);
    REG_FIELD(mm_ss);
    REG_FIELD(Stop);
    REG_FIELD(minutes);
    REG_FIELD(seconds);
}

namespace {
constexpr const char* self_name = "Reward_Timer_Script";
}

void Reward_Timer_Script::start() {
    if (TimerText)
        TimerText->set_text(gameplay::plain_seconds(TimerVal));
    else
        gameplay::missing(self_name, "TimerText");
}

void Reward_Timer_Script::on_enable() {
    start_routine(TimeCounter(this));
    start_routine(delayedLevelFail(this));
    start_routine(Blink(this));
}

eng::Routine Reward_Timer_Script::TimeCounter(Reward_Timer_Script* self) {
    for (;;) {
        co_await eng::seconds(1);
        gameplay::tick({self->TimerText, self->TimerVal, self->mm_ss, self->Stop, self->minutes, self->seconds},
                       red_below, self_name);
    }
}

eng::Routine Reward_Timer_Script::delayedLevelFail(Reward_Timer_Script* self) {
    for (;;) {
        co_await eng::seconds(0.5);
        if (self->TimerVal > 0) continue;
        self->Stop = true;
        if (auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get())
            gsh->level_fail_dailoug();
        else
            eng::Log::warning(std::string(self_name) + ": offer expired without a gameplay controller");
        eng::GameObject* panel = self->TimerText ? self->TimerText->game_object().parent() : nullptr;
        if (panel)
            panel->set_active(false);
        else
            gameplay::missing(self_name, "TimerText (its parent panel)");
        co_return;
    }
}

eng::Routine Reward_Timer_Script::Blink(Reward_Timer_Script* self) {
    for (;;) {
        co_await eng::seconds(0.5);
        if (self->TimerText) self->TimerText->set_enabled(!self->TimerText->enabled());
    }
}
