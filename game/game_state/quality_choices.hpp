#pragma once
// The settings' quality choices, by the code they are stored under ("Quality"),
// and what each sets in the engine.
namespace quality_choices {

struct Choice {
    int code, engine_level, anti_aliasing;
    bool low, medium, high;  // the settings' marker shown
};

// nullptr for a code the settings do not offer.
const Choice* find(int code);

// The engine's level, vsync and anti-aliasing for the choice.
void apply(const Choice& c);

// The stored choice, for a start that skips the menu (which applies it itself);
// an unknown stored code leaves the engine as it is, as the menu does.
void apply_stored();

}  // namespace quality_choices
