#pragma once
// The on-screen controls for the device in use: the driving pads and the control
// scheme selectors are for touch players. They show on a touch screen or after the
// first touch, and hide once a keyboard or a game controller drives. Each object
// in `touchOnly` sits inside what the controller shows and hides (the driving
// controls, the button groups, the scheme selectors), so those rules work on
// underneath unchanged: a pad is seen only when both say so.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/input.hpp"

class Touch_Controls_Script : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> touchOnly;
    bool touchPlayer = false;  // follows the device whenever it changes

    void start() override;
    void update() override;

    // What a change to `device` makes of the touch player flag.
    static bool touch_player_after(eng::InputDevice device, bool before);

private:
    void apply();
    eng::InputDevice seen_ = eng::InputDevice::none;
};
