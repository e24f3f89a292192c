#include "game/gameplay/Vexo_Time_Script.hpp"

#include "engine/data/registry.hpp"

ENG_REGISTER(Vexo_Time_Script) {
    REG_FIELD(TimerText);
    REG_FIELD(TimerVal);
    REG_FIELD(mm_ss);
    REG_FIELD(Stop);
    REG_FIELD(minutes);
    REG_FIELD(seconds);
}
