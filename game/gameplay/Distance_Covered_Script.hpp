#pragma once
// A vehicle's progress record: the last course fraction a distance checkpoint
// reported for it. It sits two levels above the vehicle's tagged colliders.
#include "engine/core/component.hpp"

class Distance_Covered_Script : public eng::Component {
public:
    float Player_distance = 0;
    float Enemy_distance = 0;
};
