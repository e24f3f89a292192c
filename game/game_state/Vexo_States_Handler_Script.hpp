#pragma once
// One vehicle's stats as the garage shows them: each a 0..1 bar fill.
#include "engine/core/component.hpp"

class Vexo_States_Handler_Script : public eng::Component {
public:
    float sterngth = 0;
    float speed = 0;
    float handling = 0;
    float accelaration = 0;
};
