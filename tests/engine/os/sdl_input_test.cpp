// SDL events as the game's input (events are built by hand: no window needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/input.hpp"
#include "engine/os/sdl_input.hpp"

namespace {

// The event starts zeroed, so fields a test does not set, such as the window id, read as 0. SDL
// sets repeat on the extra key-downs it sends while a key stays held.
SDL_Event key(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for moves, button for the rest. Every type other than motion is filled in as a left-button
// event.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

}  // namespace

TEST(SdlInput, DrivingKeysAndTheBackKey) {
    eng::SdlInput sdl;
    eng::InputState in;
    // The nine presses go into one InputState with no begin_frame() between them, so all nine keys
    // must read as held together.
    for (SDL_Keycode k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_SPACE})
        sdl.handle(key(k, true), in);
    for (const char* name : {"left", "right", "up", "down", "w", "a", "s", "d", "space"})
        EXPECT_TRUE(in.key(name)) << name;
    EXPECT_FALSE(in.back_down());

    // Expected axes for the held keys. Left and right cancel out to 0, but throttle and brake are
    // separate axes, so S with Up gives 1 on both.
    struct Case {
        std::vector<SDL_Keycode> held;
        float steer, throttle, brake;
    } cases[] = {
        {{}, 0, 0, 0},
        {{SDLK_LEFT}, -1, 0, 0},
        {{SDLK_d, SDLK_w}, 1, 1, 0},
        {{SDLK_LEFT, SDLK_RIGHT}, 0, 0, 0},
        {{SDLK_SPACE}, 0, 0, 1},
        {{SDLK_s, SDLK_UP}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh InputState but shares sdl, so keys held in an earlier case must
        // not leak into the next one through sdl.
        eng::InputState state;
        for (SDL_Keycode k : c.held) sdl.handle(key(k, true), state);
        sdl.update(state);
        EXPECT_EQ(state.axis("steer"), c.steer);
        EXPECT_EQ(state.axis("throttle"), c.throttle);
        EXPECT_EQ(state.axis("brake"), c.brake);
    }

    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        eng::InputState state;
        sdl.handle(key(back, true), state);
        EXPECT_TRUE(state.back_down());
        // Ends the frame of the first press. Without it back_down() would still report that press,
        // and the check below could not tell whether the repeat counted.
        state.begin_frame();
        sdl.handle(key(back, true, true), state);
        EXPECT_FALSE(state.back_down()) << "a held key repeats without pressing back again";
    }
}

TEST(SdlInput, MouseAndTouchDriveThePointerInDrawablePixels) {
    eng::SdlInput sdl;
    // At a ratio of 2, window coordinates double on their way to the pointer: the press at (100,
    // 50) lands at (200, 100).
    sdl.set_pixel_ratio({2, 2});
    sdl.set_drawable_size({2000, 1000});
    eng::InputState in;
    sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50), in);
    EXPECT_TRUE(in.pointer_down());
    EXPECT_EQ(in.pointer_position(), (eng::Vec2{200, 100}));
    // Starts a new frame, so the motion is tested with the button held from before, not newly
    // pressed.
    in.begin_frame();
    sdl.handle(mouse(SDL_MOUSEMOTION, 300, 60), in);
    EXPECT_TRUE(in.pointer_held());
    EXPECT_EQ(in.pointer_position(), (eng::Vec2{600, 120}));
    sdl.handle(mouse(SDL_MOUSEBUTTONUP, 300, 60), in);
    EXPECT_TRUE(in.pointer_up());
    sdl.update(in);
    // Pixel 600 of 2000 gives 600 / 2000 * 2 - 1 = -0.4: the left edge maps to -1, the middle to 0
    // and the right edge to 1.
    EXPECT_NEAR(in.axis("tilt"), 600.0f / 2000 * 2 - 1, 1e-5) << "the mouse stands in for tilt";

    // A mouse event SDL made up from a touch is not counted twice.
    SDL_Event fake = mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    // SDL marks the mouse events it derives from touches with this id; handle() must return false
    // for them.
    fake.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(sdl.handle(fake, in));

    eng::InputState touch;
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window, so they scale by the drawable size
    // and not by the pixel ratio: 0.5 * 2000 = 1000 and 0.25 * 1000 = 250.
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    sdl.handle(f, touch);
    EXPECT_TRUE(touch.pointer_down());
    EXPECT_EQ(touch.pointer_position(), (eng::Vec2{1000, 250}));
    // Finger 8 lands while finger 7 is still down. If the pointer followed it, x would jump to 0.9
    // * 2000 = 1800.
    SDL_Event other = f;
    other.tfinger.fingerId = 8;
    other.tfinger.x = 0.9f;
    sdl.handle(other, touch);
    EXPECT_EQ(touch.pointer_position(), (eng::Vec2{1000, 250})) << "a second finger does not move the pointer";
    // f still carries id 7, the finger that owns the pointer, so lifting it ends the press
    // although finger 8 is still down.
    f.type = SDL_FINGERUP;
    sdl.handle(f, touch);
    EXPECT_TRUE(touch.pointer_up());
}

TEST(SdlInput, ControllerSticksTriggersAndBack) {
    eng::SdlInput sdl;
    eng::InputState in;
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = -32767;
    sdl.handle(axis, in);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    axis.caxis.value = 32767;
    sdl.handle(axis, in);
    sdl.update(in);
    EXPECT_FLOAT_EQ(in.axis("steer"), -1);
    EXPECT_FLOAT_EQ(in.axis("throttle"), 1);
    // 3000 is about 9% of full travel. It must replace the earlier -1 with exactly 0, not a small
    // leftover steer.
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 3000;  // inside the dead zone
    sdl.handle(axis, in);
    sdl.update(in);
    EXPECT_FLOAT_EQ(in.axis("steer"), 0);

    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    sdl.handle(b, in);
    EXPECT_TRUE(in.back_down());
    EXPECT_FALSE(sdl.rumble()) << "no controller is open";

    // The d-pad, A and B are keys for the menus; the d-pad still steers too.
    struct Pad {
        Uint8 button;
        const char* key;
    } pads[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, "pad_up"},
                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "pad_down"},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad_left"},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "pad_right"},
                {SDL_CONTROLLER_BUTTON_A, "pad_a"},
                {SDL_CONTROLLER_BUTTON_B, "pad_b"}};
    for (const Pad& p : pads) {
        eng::InputState state;
        // Press and release come in the same frame, with no begin_frame() between them, and the
        // release must still show up in key_up().
        b.type = SDL_CONTROLLERBUTTONDOWN;
        b.cbutton.button = p.button;
        sdl.handle(b, state);
        EXPECT_TRUE(state.key_down(p.key)) << p.key;
        b.type = SDL_CONTROLLERBUTTONUP;
        sdl.handle(b, state);
        EXPECT_TRUE(state.key_up(p.key)) << p.key;
    }
    // The stick was last left inside the dead zone, so the full left steer has to come from the
    // d-pad.
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    sdl.handle(b, in);
    sdl.update(in);
    EXPECT_FLOAT_EQ(in.axis("steer"), -1);
}

TEST(SdlInput, WheelStepsAddUpWithinAFrame) {
    eng::SdlInput sdl;
    eng::InputState in;
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = -1;
    EXPECT_TRUE(sdl.handle(w, in));
    // The second step adds to the first: y is -1 - 0.5 = -1.5, and x goes from 0 to 2.
    w.wheel.preciseY = -0.5f;
    w.wheel.preciseX = 2;
    sdl.handle(w, in);
    EXPECT_EQ(in.wheel(), (eng::Vec2{2, -1.5f}));
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way round
    w.wheel.preciseX = 0;
    w.wheel.preciseY = 1;
    // A flipped event is negated before it is added, so a y of 1 counts as -1 and the total goes
    // from -1.5 to -2.5.
    sdl.handle(w, in);
    EXPECT_EQ(in.wheel(), (eng::Vec2{2, -2.5f}));
    in.begin_frame();
    EXPECT_EQ(in.wheel(), (eng::Vec2{}));
}

TEST(SdlInput, KeyNamesAreLowerCase) {
    EXPECT_EQ(eng::SdlInput::key_name(SDLK_F12), "f12");
    EXPECT_EQ(eng::SdlInput::key_name(SDLK_q), "q");
    EXPECT_EQ(eng::SdlInput::key_name(SDLK_7), "7");
    EXPECT_EQ(eng::SdlInput::key_name(SDLK_ESCAPE), "escape");
    EXPECT_EQ(eng::SdlInput::key_name(SDLK_RETURN), "return");
    // The keypad's enter key keeps a name apart from the main one, which is "return".
    EXPECT_EQ(eng::SdlInput::key_name(SDLK_KP_ENTER), "enter");
}
