#pragma once
// Menus without a touch screen: the arrow keys (or a controller's d-pad) move a
// visible focus between the buttons on screen, Enter (or the controller's A)
// presses the focused one. Part of UiInput, stepped after the pointer.
//
// Which buttons take focus: those the player could tap at their centre right now
// (enabled, interactable, active, not covered; a dialog's dim covers the screen
// under it just as it stops the pointer), in the topmost canvas that has any.
// Held controls (buttons bound to on_pointer_down/on_pointer_up: the driving pads)
// never take focus, and while one of them is tappable in that canvas the screen
// is a driving screen: the arrow keys belong to the game there and nothing is
// focused. So a race shows focus only once a dialog covers its pads, and a menu
// needs nothing marked. Buttons under a DrivingScreen count as held controls here
// (the race's own buttons, for a keyboard player who sees no pads). A button inside a scroll view counts while its list
// is tappable, even scrolled out of sight; focusing it scrolls it into view.
//
// Focus starts on nothing. The first arrow focuses the button at, or nearest, the
// middle of the screen (the first in drawing order among equals); later arrows move to the nearest button whose centre
// lies in the arrow's direction (within 60 degrees of it); at the last one it
// stays (no wrapping). Enter down is the pointer's down on the focused button, up
// its up and click, as a tap would be. A focused button that goes away (hidden,
// disabled, covered) drops the focus; so does moving or pressing the pointer,
// which hides the highlight until the next arrow. Escape and the controller's B
// stay the device back key (Input::back_key_down) for the scene's own scripts.
//
// Sliders (the volume controls) take focus like buttons. While one has it, left
// and right move its value a tenth of its range (at least one step of a
// whole-number slider), as a drag would, and up and down move the focus on.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/slider.hpp"

namespace eng {

class InputState;
class UiInput;

class UiFocus {
public:
    // The focused button, drawn with a highlight; nullptr when none (or a slider has it).
    Button* focused() const { return focus_.get(); }
    Slider* focused_slider() const { return slider_.get(); }
    // The focused button's or slider's object, for the highlight.
    GameObject* focused_object() const;
    Component* focused_control() const;
    void clear();
    // Where the first arrow lands while this button can take focus, instead of the
    // middle of the screen: a screen whose main action is not in the middle (the
    // level list, scrolled to the last level that is open) says so here.
    void prefer(Button* button) { preferred_ = button; }

    struct Target {
        Button* button = nullptr;  // one of the two
        Slider* slider = nullptr;
        Rect rect;  // screen pixels
        Component* control() const { return button ? static_cast<Component*>(button) : slider; }
    };
    // The buttons focus may go to now, in drawing order (empty: navigation is off).
    std::vector<Target> targets(const UiInput& ui) const;

    void step(UiInput& ui, const InputState& in);

private:
    void focus(UiInput& ui, const Target& t);
    Ref<Button> focus_;
    Ref<Slider> slider_;
    Ref<Button> preferred_;
    Ref<Button> held_;  // pressed with Enter, waiting for its release
    Vec2 pointer_{};
    bool pointer_known_ = false;
};

}  // namespace eng
