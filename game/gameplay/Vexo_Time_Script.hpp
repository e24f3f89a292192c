#pragma once
// The level timer on the first child of the gameplay time bar. The gameplay
// controller writes the level's allowance into TimerVal at the start and the
// star rule reads what is left. (Its ticking and the time-over handling are
// added together with the offer countdown.)
#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"

class Vexo_Time_Script : public eng::Component {
public:
    eng::Ref<eng::Text> TimerText;
    float TimerVal = 0;  // seconds left
    bool mm_ss = false;
    bool Stop = false;
    float minutes = 0;
    float seconds = 0;
};
