// Keyboard and controller focus: arrows move it by position, Enter presses,
// the topmost screen or dialog owns it, and a race keeps its arrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_input.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr double dt = 1.0 / 60;

// Records what the scene's events call. The list is static, so tests can read it without finding
// the component, but it also outlives each scene, which is why load() clears it.
struct FocusProbe : eng::Component {
    static inline std::vector<std::string> calls;
    void Say(std::string s) { calls.push_back(s); }
    void Hold() { calls.push_back("hold"); }
    void Let() { calls.push_back("let go"); }
};
// The scenes name the type and its methods as strings, such as "FocusProbe" and "Say", so a
// handler has to be listed here to be reachable from the JSON.
ENG_REGISTER(FocusProbe) {
    REG_METHOD(Say);
    REG_METHOD(Hold);
    REG_METHOD(Let);
}

// A 160x80 button at x, y from its parent's centre (canvas y up; 1 unit = 1 px),
// saying its name when clicked.
std::string button(const std::string& name, int x, int y, const std::string& extra = "",
                   const std::string& object_extra = "") {
    // object_extra goes right after the name, into the object itself, and extra goes at the end of
    // the Button component. A non-empty one must begin with its own comma, or the JSON breaks.
    return R"({"name": ")" + name + "\"" + object_extra +
           R"(, "components": [{"type": "RectTransform", "anchored_position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "size_delta": [160, 80]}, {"type": "Image"},
           {"type": "Button", "on_click": [{"target": "/Probe", "method": "Say", "arg": ")" +
           name + "\"}]" + extra + "}]}";
}

// A held control, as the race's pads are.
std::string pad(const std::string& name, int x, int y, const std::string& object_extra = "") {
    return button(name, x, y,
                  R"(, "on_pointer_down": [{"target": "/Probe", "method": "Hold"}],
                      "on_pointer_up": [{"target": "/Probe", "method": "Let"}])",
                  object_extra);
}

std::string dim() {
    // Anchors at opposite corners with a zero size_delta stretch it over its whole parent. What is
    // drawn before it gets covered, while buttons listed after it, such as the popup's own, stay
    // reachable.
    return R"({"name": "Dim", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
              "size_delta": [0, 0]}, {"type": "Image", "color": [0, 0, 0, 0.5]}]})";
}

// A menu: a 2x2 grid (A B / C D), a locked button between A and B, a hidden one,
// a popup in the same canvas behind a dim, and a dialog canvas above without one.
std::string menu_scene() {
    // A to D sit 200 across and 100 up or down, all about 224 from the middle. Locked and Hidden
    // are only 100 away, so a search that failed to skip them would land there first. Popup and
    // Dialog start inactive and are switched on by the tests.
    return R"({"objects": [{"name": "Probe", "components": [{"type": "FocusProbe"}]},
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [)" +
           button("A", -200, 100) + "," + button("Locked", 0, 100, R"(, "interactable": false)") + "," +
           button("B", 200, 100) + "," + button("C", -200, -100) + "," + button("D", 200, -100) + "," +
           button("Hidden", 0, -100, "", R"(, "active": false)") + "," +
           R"({"name": "Popup", "active": false, "components": [{"type": "RectTransform", "anchor_min": [0, 0],
              "anchor_max": [1, 1], "size_delta": [0, 0]}], "children": [)" +
           dim() + "," + button("Close", 0, 0) + R"(]}]},
      {"name": "Dialog", "active": false, "components": [{"type": "Canvas", "sort_order": 5}], "children": [)" +
           button("Yes", -100, -250) + "," + button("No", 100, -250) + "]}]}";
}

// A race HUD: a pause button, the driving pads, and a pause dialog behind a dim. A
// keyboard player's HUD hides the pads and marks its buttons as a driving screen.
std::string race_scene(bool keyboard = false) {
    // One scene covers two ways to be a driving screen: pads that are shown, or, with the pads
    // inactive, a DrivingScreen component on the parent of the buttons.
    const std::string hidden = keyboard ? R"(, "active": false)" : "";
    return std::string(R"({"objects": [{"name": "Probe", "components": [{"type": "FocusProbe"}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [)") +
           R"({"name": "Buttons", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
              "size_delta": [0, 0]})" +
           (keyboard ? R"(, {"type": "DrivingScreen"})" : "") + R"(], "children": [)" + button("Pause", 500, 280) +
           "]}," + pad("Left", -500, -250, hidden) + "," + pad("Right", -300, -250, hidden) + "," +
           pad("Gas", 500, -250, hidden) + "," +
           R"({"name": "PauseDialog", "active": false, "components": [{"type": "RectTransform", "anchor_min": [0, 0],
              "anchor_max": [1, 1], "size_delta": [0, 0]}], "children": [)" +
           dim() + "," + button("Resume", 0, 60) + "," + button("Home", 0, -60) + "]}]}]}";
}

struct Focus : ::testing::Test {
    eng::Runtime rt;
    eng::UiInput* ui = nullptr;

    // A failed ASSERT leaves only this function, not the test that called it. The service is
    // looked up after each load, and one frame is run so the screen is in place before the first
    // key.
    void load(const std::string& text) {
        FocusProbe::calls.clear();
        std::string error;
        ASSERT_TRUE(test::load_json_scene(rt, text, &error)) << error;
        ui = rt.find_service<eng::UiInput>();
        ASSERT_NE(ui, nullptr);
        rt.frame(dt);
    }
    // One frame down and one frame up. Both are needed for a press, because the click comes with
    // the release.
    void key(const char* name) {
        rt.input().set_key(name, true);
        rt.frame(dt);
        rt.input().set_key(name, false);
        rt.frame(dt);
    }
    std::string focused() const {
        eng::Button* b = ui->focus().focused();
        return b ? b->game_object().name() : "";
    }
    // Inactive roots are not found by path.
    GameObject* dialog_canvas() {
        for (auto& root : rt.active_scene().roots())
            if (root->name() == "Dialog") return root.get();
        return nullptr;
    }
    eng::Button* button_at(const char* path) { return GameObject::find(path)->get_component<eng::Button>(); }
};

TEST_F(Focus, ArrowsMoveByPositionFromTheMiddleWithoutWrapping) {
    load(menu_scene());
    EXPECT_EQ(focused(), "") << "nothing until an arrow";
    // Down from B lands on D and left from D on C; the second left finds nothing further that way
    // and stays put. Keyboard arrows and pad directions move the same focus.
    struct Step {
        const char* key;
        const char* lands;
    } steps[] = {
        {"down", "A"},  // the first arrow only shows the focus: four buttons as near the middle, A drawn first
        {"right", "B"},  {"down", "D"},      {"left", "C"},  {"left", "C"},  // no wrapping
        {"pad_up", "A"}, {"pad_right", "B"}, {"right", "B"},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.lands) << "after " << s.key;
    }
    EXPECT_TRUE(FocusProbe::calls.empty()) << "moving clicks nothing";
}

TEST_F(Focus, EnterOrAPressesTheFocusedButtonLikeATap) {
    load(menu_scene());
    key("down");
    rt.input().set_key("return", true);
    rt.frame(dt);
    EXPECT_TRUE(button_at("/Menu/A")->is_pressed()) << "held down while Enter is";
    EXPECT_TRUE(FocusProbe::calls.empty()) << "the click comes with the release";
    rt.input().set_key("return", false);
    rt.frame(dt);
    EXPECT_FALSE(button_at("/Menu/A")->is_held());
    key("right");
    key("pad_a");
    key("enter");
    // One entry from Enter held and released on A, then one each from pad_a and enter on B, so all
    // three key names press.
    EXPECT_EQ(FocusProbe::calls, (std::vector<std::string>{"A", "B", "B"}));

    // Moving away while Enter is held lets go without a click.
    rt.input().set_key("return", true);
    // Enter goes down on B, left moves the focus away to A, and the release then clicks neither,
    // so the count stays at 3.
    rt.frame(dt);
    key("left");
    rt.input().set_key("return", false);
    rt.frame(dt);
    EXPECT_EQ(FocusProbe::calls.size(), 3u);
    EXPECT_FALSE(button_at("/Menu/B")->is_held());
}

TEST_F(Focus, DisabledHiddenAndCoveredButtonsAreSkippedOrDropTheFocus) {
    load(menu_scene());
    key("down");
    key("right");
    EXPECT_EQ(focused(), "B") << "past the locked button";
    key("down");
    key("left");
    EXPECT_EQ(focused(), "C") << "past the hidden one";
    button_at("/Menu/C")->interactable = false;
    rt.frame(dt);
    EXPECT_EQ(focused(), "") << "a focused button that cannot be pressed drops the focus";
    key("return");
    EXPECT_TRUE(FocusProbe::calls.empty());
    button_at("/Menu/C")->interactable = true;

    // A popup's dim covers the screen under it, for the focus as for the pointer.
    key("down");
    GameObject::find("/Menu")->find_child("Popup")->set_active(true);
    rt.frame(dt);
    EXPECT_EQ(focused(), "") << "the button under the dim lost it";
    // The first arrow puts the focus on Close and the other three have nowhere to go; the menu's
    // buttons on all sides must not draw it away.
    for (const char* k : {"down", "left", "up", "right"}) {
        key(k);
        EXPECT_EQ(focused(), "Close");
    }
}

TEST_F(Focus, TheTopmostCanvasWinsAndThePointerHidesTheFocus) {
    load(menu_scene());
    dialog_canvas()->set_active(true);
    rt.frame(dt);
    key("up");
    // Yes and No are each about 269 from the middle, farther than the menu's 224, so canvas order
    // has to be settled before distance. Yes wins the tie with No because it is drawn first.
    EXPECT_EQ(focused(), "Yes") << "the dialog's canvas, though the menu's buttons are nearer the corner";
    for (const char* k : {"up", "right", "up", "left", "left"}) key(k);
    EXPECT_EQ(focused(), "Yes") << "never leaves the dialog";
    key("right");
    EXPECT_EQ(focused(), "No");

    rt.input().set_pointer({10, 10}, false);
    rt.frame(dt);
    EXPECT_EQ(focused(), "") << "moving the mouse hides it";
    // The focus was on No before the pointer moved. Had that place been remembered, right would
    // have stayed on No; landing on Yes shows that the search begins anew.
    key("right");
    EXPECT_EQ(focused(), "Yes") << "the next arrow starts over";
}

TEST_F(Focus, TheRaceKeepsItsArrowsUntilADialogCoversThePads) {
    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "pads hidden, buttons on a driving screen" : "pads shown");
        load(race_scene(keyboard));
        // The key is held for one frame without a release, so the game's own view of it can be
        // read while it is down. The focus must not swallow it.
        rt.input().set_key("left", true);
        rt.frame(dt);
        EXPECT_TRUE(eng::Input::get_key("left")) << "the bike still reads the arrow";
        EXPECT_EQ(focused(), "") << "the pads make this a driving screen";
        rt.input().set_key("left", false);
        key("return");
        key("right");
        EXPECT_EQ(focused(), "");
        EXPECT_TRUE(FocusProbe::calls.empty()) << "Enter presses nothing while driving";

        // The dim now covers the pads, so the arrows belong to the dialog. Resume and Home are
        // both 60 from the middle and Resume is drawn first, so the first arrow shows it.
        GameObject::find("/Hud")->find_child("PauseDialog")->set_active(true);
        rt.frame(dt);
        key("down");
        EXPECT_EQ(focused(), "Resume");
        key("down");
        EXPECT_EQ(focused(), "Home");
        key("up");
        key("return");
        // The exact match also shows that no pad was held or let go along the way, since that
        // would have added entries.
        EXPECT_EQ(FocusProbe::calls, (std::vector<std::string>{"Resume"}));

        GameObject::find("/Hud")->find_child("PauseDialog")->set_active(false);
        rt.frame(dt);
        EXPECT_EQ(focused(), "") << "back to driving: the dialog's focus is gone";
    }
}

// A settings screen: music and sound sliders above a back button.
std::string settings_scene() {
    auto slider = [](const std::string& name, int y, const std::string& extra) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchored_position": [0, )" +
               std::to_string(y) + R"(], "size_delta": [300, 40]}, {"type": "Image"},
               {"type": "Slider", "on_value_changed": [{"target": "/Probe", "method": "Say", "arg": ")" +
               name + "\"}]" + extra + "}]}";
    };
    return R"({"objects": [{"name": "Probe", "components": [{"type": "FocusProbe"}]},
      {"name": "Settings", "components": [{"type": "Canvas"}], "children": [)" +
           slider("Music", 0, R"(, "value": 0.95)") + "," +
           slider("Sound", -100, R"(, "min_value": 0, "max_value": 4, "whole_numbers": true, "value": 1)") + "," +
           button("Back", 0, -250) + "]}]}";
}

TEST_F(Focus, SlidersTakeFocusAndLeftRightMoveTheirValue) {
    load(settings_scene());
    auto* music = GameObject::find("/Settings/Music")->get_component<eng::Slider>();
    auto* sound = GameObject::find("/Settings/Sound")->get_component<eng::Slider>();
    key("down");
    ASSERT_EQ(ui->focus().focused_slider(), music) << "the one at the middle";
    EXPECT_EQ(ui->focus().focused_object(), &music->game_object());
    key("right");
    // The step is a tenth of the range: 0.95 + 0.1 is cut to 1, and the two lefts below then give
    // 0.9 and 0.8.
    EXPECT_FLOAT_EQ(music->value, 1.0f) << "a tenth of the range, clamped at the top";
    key("left");
    key("left");
    EXPECT_NEAR(music->value, 0.8f, 1e-6);
    EXPECT_EQ(ui->focus().focused_slider(), music) << "left and right keep the focus on the slider";
    key("down");
    ASSERT_EQ(ui->focus().focused_slider(), sound);
    key("right");
    // A tenth of the range 0 to 4 is 0.4, less than a whole number, so the step is raised to 1 and
    // the value goes from 1 to 2.
    EXPECT_FLOAT_EQ(sound->value, 2.0f) << "at least one whole step";
    key("down");
    EXPECT_EQ(focused(), "Back");
    EXPECT_EQ(FocusProbe::calls, (std::vector<std::string>{"Music", "Music", "Music", "Sound"}))
        << "each move notifies like a drag";
}

}  // namespace
