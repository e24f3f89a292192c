// Buttons that act while held: every pointer-down gets exactly one pointer-up, at
// the release wherever it happens or as soon as the press is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_input.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::GameObject;
using eng::Vec2;

namespace {

// Sixty frames a second; both the helpers and the direct rt.frame calls step by it, so one call is
// one frame of input.
constexpr double dt = 1.0 / 60;

// The call log is static, so tests read it without looking the component up. It also outlives each
// test's runtime, which is why SetUp has to clear it.
struct HoldProbe : eng::Component {
    static inline std::vector<std::string> calls;
    void Down(int n) { calls.push_back("down " + std::to_string(n)); }
    void Up(int n) { calls.push_back("up " + std::to_string(n)); }
    void Click(int n) { calls.push_back("click " + std::to_string(n)); }
    // Not bound in the JSON: one test adds it to a pad's up event, so that the handler deactivates
    // the very button that is being released.
    void HidePad() { GameObject::find("/Hud/Pad")->set_active(false); }
};
// Bindings name the component and its methods as strings, in the JSON and in on_pointer_up.add,
// and these registrations are what the names are matched to.
ENG_REGISTER(HoldProbe) {
    REG_METHOD(Down);
    REG_METHOD(Up);
    REG_METHOD(Click);
    REG_METHOD(HidePad);
}

// A 100x100 pad at anchored (x, y) from the centre; on screen its centre is (640+x, 360-y).
std::string pad(const char* name, int x, int y, int n) {
    // Gives one event its list of calls. With n = 2, bind("Down") is [{"target": "/Probe",
    // "method": "Down", "arg": 2}], so the number in a log entry tells which pad raised it.
    auto bind = [n](const char* method) {
        return std::string(R"([{"target": "/Probe", "method": ")") + method + R"(", "arg": )" + std::to_string(n) +
               "}]";
    };
    // No size_delta is written, so the 100x100 comes from the RectTransform's default.
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "RectTransform", "anchored_position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(]}, {"type": "Image"}, {"type": "Button", "on_click": )" + bind("Click") +
           R"(, "on_pointer_down": )" + bind("Down") + R"(, "on_pointer_up": )" + bind("Up") + "}]}";
}

// Pad 1 in the middle, pad 2 to its right, pad 3 under a transparent panel on a higher canvas.
std::string scene() {
    // Top stands before Hud in the scene, so it is its sort_order of 1, not its place in the list,
    // that puts Overlay over the Covered pad. Both sit at x -300 with the default size, so the
    // panel hides the pad completely.
    return std::string(R"({"objects": [
      {"name": "Probe", "components": [{"type": "HoldProbe"}]},
      {"name": "Top", "components": [{"type": "Canvas", "sort_order": 1}], "children": [
        {"name": "Overlay", "components": [{"type": "RectTransform", "anchored_position": [-300, 0]},
                                            {"type": "Image", "color": [0, 0, 0, 0]}]}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [)") +
           pad("Pad", 0, 0, 1) + "," + pad("Other", 200, 0, 2) + "," + pad("Covered", -300, 0, 3) + "]}]}";
}

// Screen y grows downwards. The middle pad spans 590..690 by 310..410, so off_pad, 240 below its
// centre, is on no button. The other two are the centres 640 + 200 and 640 - 300.
constexpr Vec2 on_pad{640, 360}, off_pad{640, 600}, on_other{840, 360}, on_covered{340, 360};

// Every test gets its own runtime with the scene loaded and one frame already run. A failed load
// ends SetUp before the lookups, and GoogleTest then skips the test body, so the null pointers
// below are not used.
struct PointerHold : ::testing::Test {
    eng::Runtime rt;
    void SetUp() override {
        HoldProbe::calls.clear();
        std::string error;
        ASSERT_TRUE(test::load_json_scene(rt, scene(), &error)) << error;
        pad = GameObject::find("/Hud/Pad");
        button = pad->get_component<eng::Button>();
        rt.frame(dt);
    }
    // One call is one frame with the pointer in the given state. Tests that need two changes
    // within a single frame call rt.input() themselves and run the frame afterwards.
    void pointer(Vec2 at, bool held) {
        rt.input().set_pointer(at, held);
        rt.frame(dt);
    }
    // Inside the fixture this name hides the free function pad() that writes the JSON; scene() is
    // outside it and still reaches the function.
    GameObject* pad = nullptr;
    eng::Button* button = nullptr;
};

struct HoldCase {
    const char* name;
    Vec2 press_at;
    // May be null when nothing happens during the hold. It is a plain function pointer, so the
    // lambdas below capture nothing and get at the runtime and the button through the fixture they
    // are passed.
    void (*meanwhile)(PointerHold&);  // runs while the pointer is held, then a frame passes
    Vec2 release_at;
    // Where the up stands relative to the mark is the point of a case: {"down 1", "|", "up 1"}
    // lets go at the release, {"down 1", "up 1", "|"} as soon as the press is lost.
    std::vector<std::string> calls;  // "|" marks the release
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

struct PointerHoldCases : PointerHold, ::testing::WithParamInterface<HoldCase> {};

// The held state and the released state are each sent for two frames, so a down repeated while
// holding, or an up repeated after letting go, would show as an extra entry.
TEST_P(PointerHoldCases, EveryDownGetsOneUp) {
    const HoldCase& c = GetParam();
    pointer(c.press_at, true);
    pointer(c.press_at, true);
    if (c.meanwhile) c.meanwhile(*this);
    // Gives the UI a frame to notice what `meanwhile` did, so that the up of a lost press lands
    // before the mark and not together with the release.
    rt.frame(dt);
    HoldProbe::calls.push_back("|");
    pointer(c.release_at, false);
    pointer(c.release_at, false);
    EXPECT_EQ(HoldProbe::calls, c.calls);
    // This is pad 1 in every case, also in the covered one, where it was not pressed at all.
    EXPECT_FALSE(button->is_held());
}

// The last argument turns each case's name into the test's suffix. GoogleTest takes only letters,
// digits and underscores there, and the names have to differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerHoldCases,
    ::testing::Values(HoldCase{"released_on_it", on_pad, nullptr, on_pad, {"down 1", "|", "up 1", "click 1"}},
                      // The finger slides off the pad: the pad lets go, only the click is cancelled.
                      HoldCase{"released_off_it", on_pad, nullptr, off_pad, {"down 1", "|", "up 1"}},
                      HoldCase{"released_on_another_button", on_pad, nullptr, on_other, {"down 1", "|", "up 1"}},
                      HoldCase{"slid_off_and_back",
                               on_pad,
                               [](PointerHold& t) {
                                   // The pointer stays down the whole way: leaving raises no up,
                                   // coming back raises no second down, and the release over the
                                   // pad still clicks.
                                   t.pointer(off_pad, true);
                                   t.pointer(on_pad, true);
                               },
                               on_pad,
                               {"down 1", "|", "up 1", "click 1"}},
                      HoldCase{"object_hidden_while_held",
                               on_pad,
                               [](PointerHold& t) { t.pad->set_active(false); },
                               on_pad,
                               {"down 1", "up 1", "|"}},
                      HoldCase{"button_disabled_while_held",
                               on_pad,
                               [](PointerHold& t) { t.button->set_enabled(false); },
                               on_pad,
                               {"down 1", "up 1", "|"}},
                      HoldCase{"made_non_interactable_while_held",
                               on_pad,
                               [](PointerHold& t) { t.button->interactable = false; },
                               on_pad,
                               {"down 1", "up 1", "|"}},
                      HoldCase{"window_lost_focus",
                               on_pad,
                               [](PointerHold& t) { t.rt.notify_focus(false); },
                               on_pad,
                               {"down 1", "up 1", "|"}},
                      HoldCase{"pointer_lost",
                               on_pad,
                               [](PointerHold& t) {
                                   // NaN compares false with every number, so this is no place at
                                   // all, unlike off_pad. The pointer is still reported as held,
                                   // yet the press ends at once instead of waiting for the
                                   // release.
                                   float nan = std::numeric_limits<float>::quiet_NaN();
                                   t.pointer({nan, nan}, true);
                               },
                               on_pad,
                               {"down 1", "up 1", "|"}},
                      HoldCase{"blocked_by_a_panel_above", on_covered, nullptr, on_covered, {"|"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerHold, ATapInsideOneFrameAndASyntheticClickBothRaiseDownUpClick) {
    // When the frame runs the pointer is already up again, so the tap can be seen only if the
    // input keeps the change and not just the last state.
    rt.input().set_pointer(on_pad, true);
    rt.input().set_pointer(on_pad, false);
    rt.frame(dt);
    const std::vector<std::string> tap{"down 1", "up 1", "click 1"};
    EXPECT_EQ(HoldProbe::calls, tap);

    HoldProbe::calls.clear();
    auto* ui = rt.find_service<eng::UiInput>();
    // No frame runs between this call and the check, so down, up and click are all raised inside
    // click_at.
    EXPECT_TRUE(ui->click_at(on_pad).handled);
    EXPECT_EQ(HoldProbe::calls, tap);
    // All three pads bind Down; the argument picks out Other.
    eng::MethodArg two = 2;
    EXPECT_EQ(ui->find_button_calling("Down", &two)->game_object().name(), "Other")
        << "a held button is found by its press binding";
}

TEST_F(PointerHold, LiftingAndPressingAgainInOneFrameMovesTheHold) {
    pointer(on_pad, true);
    // Both changes reach the same frame, at whose end a button is held again. Pad's press still
    // has to be closed first, hence "up 1" before "down 2".
    rt.input().set_pointer(on_pad, false);
    rt.input().set_pointer(on_other, true);
    rt.frame(dt);
    // Input keeps one place per frame, so the release counts where the new press is: no click.
    EXPECT_EQ(HoldProbe::calls, (std::vector<std::string>{"down 1", "up 1", "down 2"}));
    EXPECT_TRUE(GameObject::find("/Hud/Other")->get_component<eng::Button>()->is_held());
    EXPECT_FALSE(button->is_held());
}

TEST_F(PointerHold, AnUpHandlerThatHidesItsButtonDoesNotRaiseItTwice) {
    // Comes on top of the Up call bound in the JSON, so the release logs "up 1" and also
    // deactivates the pad while the release is still being handled, before a click could follow.
    button->on_pointer_up.add(GameObject::find("/Probe"), "HidePad");
    pointer(on_pad, true);
    pointer(on_pad, false);
    EXPECT_EQ(HoldProbe::calls, (std::vector<std::string>{"down 1", "up 1"}))
        << "hidden by its own up: no second up, and no click on a hidden button";
}

// Several fingers: the first drives the pointer, the others press buttons of their own.
struct Fingers : PointerHold {
    // The id ties a finger's calls together from down to lift. A frame runs each time, so two
    // fingers moved by two calls are seen in different frames.
    void finger(std::int64_t id, Vec2 at, bool held) {
        rt.input().set_touch(id, at, held);
        rt.frame(dt);
    }
    using Calls = std::vector<std::string>;
};

TEST_F(Fingers, TwoFingersHoldTwoPadsAndEachLiftLetsGoOfItsOwn) {
    finger(1, on_pad, true);
    finger(2, on_other, true);
    EXPECT_EQ(HoldProbe::calls, (Calls{"down 1", "down 2"}));
    EXPECT_EQ(rt.input().pointer_touch(), 1);
    // Finger 2 now lies over pad 1, which finger 1 is holding, and logs nothing there: its press
    // stays with pad 2.
    finger(2, on_pad, true);  // the second finger slides off its pad: still held
    finger(1, on_pad, false);
    EXPECT_EQ(HoldProbe::calls, (Calls{"down 1", "down 2", "up 1", "click 1"}));
    EXPECT_EQ(rt.input().pointer_touch(), -1) << "the pointer's finger lifted";
    // Finger 1 has left pad 1 by now and finger 2 lifts over it, but the up goes to the pad where
    // finger 2 went down.
    finger(2, on_pad, false);
    EXPECT_EQ(HoldProbe::calls, (Calls{"down 1", "down 2", "up 1", "click 1", "up 2"}))
        << "released off its pad: the up without the click";
}

// Finger 2 comes and goes while finger 1 holds the pad. After both lifts the log has one up and
// one click, so the second finger added neither.
TEST_F(Fingers, ASecondFingerOnAHeldPadAddsNoDown) {
    finger(1, on_pad, true);
    finger(2, on_pad, true);
    finger(2, on_pad, false);
    finger(1, on_pad, false);
    EXPECT_EQ(HoldProbe::calls, (Calls{"down 1", "up 1", "click 1"}));
}

// Finger 1 holds pad 1, finger 2 pad 2; `lose` ends finger 2's press some way, then
// both lift off the pads. Every down has had exactly one up.
struct FingerLost {
    const char* name;
    // Called before any frame has seen finger 2 down, so a case that wants "down 2" raised before
    // the press is lost has to run a frame first.
    void (*lose)(Fingers&);
    bool clicked;  // the way it ended was a real tap on pad 2
};

void PrintTo(const FingerLost& c, std::ostream* os) { *os << c.name; }

struct FingerLostCases : Fingers, ::testing::WithParamInterface<FingerLost> {};

TEST_P(FingerLostCases, AnOtherFingersPressEndsOnce) {
    finger(1, on_pad, true);
    // Set without a frame, unlike finger(), so that tap_in_one_frame can lift the finger before
    // the UI has looked at it.
    rt.input().set_touch(2, on_other, true);
    GetParam().lose(*this);
    rt.frame(dt);
    // Both lifts are off the pads, so finger 1 cannot click. For a finger whose press has already
    // ended they must add nothing.
    finger(1, off_pad, false);
    finger(2, off_pad, false);
    // Counts are compared and not the whole log, since where "up 2" falls relative to "up 1"
    // depends on how the press ended.
    auto n = [](const char* call) { return std::count(HoldProbe::calls.begin(), HoldProbe::calls.end(), call); };
    EXPECT_EQ(n("down 1"), 1);
    EXPECT_EQ(n("up 1"), 1);
    EXPECT_EQ(n("down 2"), 1);
    EXPECT_EQ(n("up 2"), 1);
    EXPECT_EQ(n("click 2"), GetParam().clicked ? 1 : 0);
    EXPECT_EQ(n("click 1"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FingerLostCases,
    ::testing::Values(FingerLost{"tap_in_one_frame", [](Fingers& t) { t.rt.input().set_touch(2, on_other, false); },
                                 true},
                      // What the window does when it loses the focus.
                      FingerLost{"window_lost_focus",
                                 [](Fingers& t) {
                                     t.rt.frame(dt);
                                     // Finger 2 is still over pad 2 when the touches are released.
                                     // With the focus lost before the next frame, that must not
                                     // count as a tap, so no click is expected.
                                     t.rt.input().release_touches();
                                     t.rt.notify_focus(false);
                                 },
                                 false},
                      FingerLost{"pad_hidden",
                                 [](Fingers& t) {
                                     t.rt.frame(dt);
                                     GameObject::find("/Hud/Other")->set_active(false);
                                 },
                                 false},
                      FingerLost{"made_non_interactable",
                                 [](Fingers& t) {
                                     t.rt.frame(dt);
                                     GameObject::find("/Hud/Other")->get_component<eng::Button>()->interactable = false;
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Works on a bare InputState with no runtime, so begin_frame has to be called by hand where a new
// frame matters.
TEST(InputDevice, TheLastDeviceToGiveInputIsTheOneInUse) {
    eng::InputState in;
    EXPECT_EQ(in.device(), eng::InputDevice::none);
    in.set_touch(7, {10, 10}, true);
    EXPECT_EQ(in.device(), eng::InputDevice::touch);
    in.set_key("back", true);  // the touch device's own back key
    EXPECT_EQ(in.device(), eng::InputDevice::touch);
    in.set_key("up", true);
    EXPECT_EQ(in.device(), eng::InputDevice::keyboard);
    in.set_key("pad_a", true);
    EXPECT_EQ(in.device(), eng::InputDevice::controller);
    in.set_pointer({5, 5}, true);  // the mouse says nothing about the player
    EXPECT_EQ(in.device(), eng::InputDevice::controller);
    // The touch that drives the pointer: only a new finger takes it over.
    in.begin_frame();
    // Finger 8 is newer, but 7 is still down and keeps the pointer. When 7 lifts, 8 does not
    // inherit it: the pointer has no finger (-1) until 9 lands.
    in.set_touch(8, {20, 20}, true);
    EXPECT_EQ(in.pointer_touch(), 7);
    in.set_touch(7, {10, 10}, false);
    EXPECT_EQ(in.pointer_touch(), -1);
    in.set_touch(9, {30, 30}, true);
    EXPECT_EQ(in.pointer_touch(), 9);
    EXPECT_EQ(in.pointer_position(), (Vec2{30, 30}));
    // Fingers 7, 8 and 9 were known. The lifted 7 is dropped here, at the start of the next frame,
    // which leaves 8 and 9.
    in.begin_frame();
    EXPECT_EQ(in.touches().size(), 2u) << "the lifted finger is gone a frame later";
    // An unknown id that arrives as a lift is not added to the list, so the count stays at 2.
    in.set_touch(42, {1, 1}, false);  // a lift never seen down
    EXPECT_EQ(in.touches().size(), 2u);
}

}  // namespace
