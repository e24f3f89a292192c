#pragma once
// Controls that open the store pages of three other games of ours.
#include "engine/core/component.hpp"

class links : public eng::Component {
public:
    void train();
    void robot();
    void airjet();
};
