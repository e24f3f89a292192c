#pragma once
// The HUD's speed readout: the player's bike speed in whole km/h and a bar that
// fills towards the bike's top speed. Follows whichever bike the controller's
// `Player` is, so it needs no wiring per vehicle.
#include "engine/core/component.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

class Speedometer_Script : public eng::Component {
public:
    eng::Ref<eng::Text> speedText;
    eng::Ref<eng::Image> speedFill;       // optional
    eng::Ref<eng::GameObject> panel;      // optional: what is shown and hidden
    eng::Ref<eng::GameObject> hideWhile;  // optional: the readout gives way while this is up
    int shownSpeed = 0;                   // what the readout says, km/h

    void update() override;

    // The readout for a speed: whole km/h, never negative (reversing reads 0).
    static int readout(float kmh);
};
