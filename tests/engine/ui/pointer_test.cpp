/*
 * Checks how presses, taps and drags find their way to buttons and a slider in a menu loaded from
 * JSON into a fresh runtime for each test. Handlers bound in the scene write to one static log,
 * which the fixture clears and the tests compare. Pointer states set through the input take effect
 * when the next frame runs, while click_at and press_button_calling act within the call. The
 * routing cases go both ways, so the synthetic click and the real pointer have to agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_input.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr double dt = 1.0 / 60;

// What the UI called, in order.
struct UiProbe : eng::Component {
    // Static, so it is shared by all tests here and has to be emptied in SetUp, and again in a
    // test that checks a second step by itself.
    static inline std::vector<std::string> calls;
    void Play() { calls.push_back("Play"); }
    void Pick(int n) { calls.push_back("Pick " + std::to_string(n)); }
    // Bound to the Covered button's click and to the slider's change alike. The entry does not say
    // which one raised it; the tests know from where they point.
    void Volume() { calls.push_back("Volume"); }
};
// The scene's JSON refers to the type and its methods by these names.
ENG_REGISTER(UiProbe) {
    REG_METHOD(Play);
    REG_METHOD(Pick);
    REG_METHOD(Volume);
}

// Canvas units are pixels at the default 1280x720. Every button is 100x100 at
// anchored x, y from the centre (y up), so its centre on screen is (640+x, 360-y).
std::string button(const char* name, int x, int y, const char* method, const char* extra = "",
                   const char* object_extra = "") {
    // `extra` is pasted into the Button component and `object_extra` into the object after its
    // name, so each has to begin with a comma, as in `, "active": false`. No argument is written
    // for the call; SetUp supplies those that matter.
    return std::string(R"({"name": ")") + name + "\"" + object_extra +
           R"(, "components": [{"type": "RectTransform", "anchored_position": [)" + std::to_string(x) + ", " +
           std::to_string(y) +
           R"(]}, {"type": "Image"}, {"type": "Button", "on_click": [{"target": "/Probe", "method": ")" + method +
           "\"}]" + extra + "}]}";
}

// Order and place matter here. Over follows Under at the same spot, so it lies on top. Overlay,
// 300x200 around (240, 560), covers the 100x100 Covered completely. Labelled has no Image of its
// own and is still expected to take a press.
std::string scene() {
    return std::string(R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiProbe"}]},
      {"name": "Top", "components": [{"type": "Canvas", "sort_order": 1}], "children": [
        {"name": "Overlay", "components": [{"type": "RectTransform", "anchored_position": [-400, -200], "size_delta": [300, 200]},
                                            {"type": "Image", "color": [0, 0, 0, 0]}]}]},
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [)") +
           button("Play", 0, 0, "Play") + "," +
           R"({"name": "Labelled", "components": [{"type": "RectTransform", "anchored_position": [200, 0]},
               {"type": "Button", "on_click": [{"target": "/Probe", "method": "Pick", "arg": 7}]}],
               "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Go"}]}]},)" +
           button("Locked", -200, 0, "Play", R"(, "interactable": false)") + "," +
           button("Hidden", 0, 200, "Play", "", R"(, "active": false)") + "," + button("Under", 200, 200, "Pick") +
           "," + button("Over", 200, 200, "Play") + "," + button("Covered", -400, -200, "Volume") + "," +
           R"({"name": "Volume", "components": [{"type": "RectTransform", "anchored_position": [0, -300], "size_delta": [400, 40]},
               {"type": "Image"}, {"type": "Slider", "value": 0.5,
                "on_value_changed": [{"target": "/Probe", "method": "Volume"}]}]}
      ]}]})";
}

// Under and Over are given distinct arguments so they can be told apart.
struct Pointer : ::testing::Test {
    eng::Runtime rt;
    eng::UiInput* ui = nullptr;
    void SetUp() override {
        UiProbe::calls.clear();
        std::string error;
        ASSERT_TRUE(test::load_json_scene(rt, scene(), &error)) << error;
        // Under keeps its Pick and gets argument 1. Over's call, Play in the JSON, is replaced as
        // a whole by Pick with 2, so "Pick 1" in the log would mean the lower sibling got the
        // press, and Over no longer counts as a button that calls Play.
        GameObject::find("/Menu/Under")->get_component<eng::Button>()->on_click.calls[0].arg = 1;
        GameObject::find("/Menu/Over")->get_component<eng::Button>()->on_click.calls[0] = {GameObject::find("/Probe"),
                                                                                           "Pick", 2};
        ui = rt.find_service<eng::UiInput>();
        ASSERT_NE(ui, nullptr) << "a canvas brings pointer routing with it";
        rt.frame(dt);
    }
    void pointer(Vec2 at, bool held) {
        rt.input().set_pointer(at, held);
        rt.frame(dt);
    }
    // Press and release fall in separate frames, as with a real, unhurried tap.
    void tap(Vec2 at) {
        pointer(at, true);
        pointer(at, false);
    }
};

TEST_F(Pointer, PressAndReleaseClicksOnceOnRelease) {
    auto* play = GameObject::find("/Menu/Play")->get_component<eng::Button>();
    pointer({640, 360}, true);
    EXPECT_TRUE(play->is_pressed()) << "the renderer shows it held";
    EXPECT_TRUE(UiProbe::calls.empty()) << "nothing happens until the release";
    // Five pixels from the press, but Play spans 590..690 by 310..410, so the release is still on
    // it and counts.
    pointer({645, 365}, false);
    EXPECT_FALSE(play->is_pressed());
    EXPECT_EQ(UiProbe::calls, (std::vector<std::string>{"Play"}));
}

TEST_F(Pointer, ReleasingElsewhereOrAfterTheButtonWentAwayCancels) {
    pointer({640, 360}, true);
    // No target lies at (900, 600): Labelled ends at y 410 and the slider at x 840.
    pointer({900, 600}, false);
    GameObject* play = GameObject::find("/Menu/Play");
    pointer({640, 360}, true);
    // No frame runs between hiding the button and letting go, so the UI meets both in the same
    // frame and still must not click.
    play->set_active(false);
    pointer({640, 360}, false);
    EXPECT_TRUE(UiProbe::calls.empty());
}

struct TapCase {
    const char* name;
    Vec2 at;
    const char* received;  // "" when nothing is under the point
    std::vector<std::string> calls;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class PointerTaps : public Pointer, public ::testing::WithParamInterface<TapCase> {};

TEST_P(PointerTaps, RouteToTheTopmostTarget) {
    auto c = GetParam();
    // The synthetic click goes first because it also reports who received it. The log is then
    // emptied, so that the tap is compared by itself.
    auto result = ui->click_at(c.at);
    EXPECT_EQ(result.received ? result.received->name() : "", c.received);
    EXPECT_EQ(UiProbe::calls, c.calls);
    UiProbe::calls.clear();
    tap(c.at);
    EXPECT_EQ(UiProbe::calls, c.calls) << "the real pointer goes the same way";
}

// Play spans 590..690, so (590, 310) is exactly its corner and the border counts as inside. (740,
// 360) is in the gap before Labelled, which starts at 790. Locked is named as the receiver though
// nothing is called: a locked button still takes the press.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerTaps,
    ::testing::Values(TapCase{"button", {640, 360}, "Play", {"Play"}},
                      TapCase{"edge_inside", {590, 310}, "Play", {"Play"}}, TapCase{"edge_outside", {740, 360}, "", {}},
                      // A label without a raycast target lets the press reach its button.
                      TapCase{"through_label", {840, 360}, "Labelled", {"Pick 7"}},
                      TapCase{"not_interactable_absorbs", {440, 360}, "Locked", {}},
                      TapCase{"inactive_is_not_there", {640, 160}, "", {}},
                      TapCase{"later_sibling_wins", {840, 160}, "Over", {"Pick 2"}},
                      // A transparent panel on a higher-order canvas (earlier in the scene) blocks.
                      TapCase{"overlay_blocks", {240, 560}, "Overlay", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pointer, DisabledOverlayImageStopsBlocking) {
    // The object stays active; disabling its Image is enough to let the press through to the
    // canvas below.
    GameObject::find("/Top/Overlay")->get_component<eng::Image>()->set_enabled(false);
    auto r = ui->click_at({240, 560});
    EXPECT_EQ(r.received->name(), "Covered");
    EXPECT_TRUE(r.handled);
    EXPECT_EQ(UiProbe::calls, (std::vector<std::string>{"Volume"}));
}

TEST_F(Pointer, FindButtonCallingSkipsWhatCannotBeClickedAndPressGoesThroughRouting) {
    // Passed by pointer, so that leaving the argument out matches a call with any argument: plain
    // "Pick" fits Labelled, Under and Over.
    eng::MethodArg two = 2, seven = 7;
    EXPECT_EQ(ui->find_button_calling("Play")->game_object().name(), "Play")
        << "Locked and Hidden also call Play but cannot be clicked";
    EXPECT_EQ(ui->find_button_calling("Pick", &two)->game_object().name(), "Over");
    EXPECT_EQ(ui->find_button_calling("Pick")->game_object().name(), "Over") << "topmost first";
    EXPECT_EQ(ui->find_button_calling("Pick", &seven)->game_object().name(), "Labelled");
    EXPECT_EQ(ui->find_button_calling("Nope"), nullptr);

    auto r = ui->press_button_calling("Pick", &seven);
    EXPECT_TRUE(r.handled);
    EXPECT_EQ(UiProbe::calls, (std::vector<std::string>{"Pick 7"}));

    UiProbe::calls.clear();
    // Finding a match is not enough. Covered is the one button bound to Volume, as the slider is
    // no button, but the press is then routed by its place, where Overlay comes first.
    r = ui->press_button_calling("Volume");
    EXPECT_EQ(r.received->name(), "Overlay") << "the overlay in front takes the press";
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(UiProbe::calls.empty());

    r = ui->press_button_calling("Nope");
    EXPECT_EQ(r.received, nullptr);
    EXPECT_TRUE(eng::Log::contains("no clickable button calls 'Nope'"));
}

TEST_F(Pointer, SliderFollowsTheDragAndNotifiesOnChange) {
    auto* s = GameObject::find("/Menu/Volume")->get_component<eng::Slider>();
    // 400 wide around x 640: 440 .. 840, at y 660.
    pointer({540, 660}, true);
    // (540 - 440) / 400 = 0.25. The next point gives (740 - 440) / 400 = 0.75, although its y of
    // 500 is well above the slider's 640..680.
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    pointer({740, 500}, true);
    EXPECT_FLOAT_EQ(s->value, 0.75f) << "the drag keeps the slider though the pointer left it";
    // Far past the right end: the value stops at the maximum instead of following the pointer.
    pointer({2000, 500}, true);
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    pointer({2000, 500}, true);
    // 0.25, 0.75 and 1.0 are the three changes; the repeated frame at the end adds none.
    EXPECT_EQ(UiProbe::calls.size(), 3u) << "one notice per change, none when it stays";
    // Let go at the left end, where a held pointer would give 0. The value stays at 1, so the
    // place of the release is not applied.
    pointer({440, 660}, false);
    pointer({640, 100}, false);
    EXPECT_FLOAT_EQ(s->value, 1.0f) << "after the release the pointer no longer moves it";

    UiProbe::calls.clear();
    s->set_value_without_notify(0.3f);
    EXPECT_TRUE(UiProbe::calls.empty());
    // The fields are written directly and the value of 0.3 is left as it is; the new range and the
    // rounding show at the set_value calls that follow.
    s->min_value = 0, s->max_value = 10, s->whole_numbers = true;
    // Rounded to the whole number 4. The -5 after it is brought up to the minimum 0, and each of
    // the two changes gives one notice.
    s->set_value(3.6f);
    EXPECT_FLOAT_EQ(s->value, 4.0f);
    s->set_value(-5);
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    EXPECT_EQ(UiProbe::calls.size(), 2u);
    s->interactable = false;
    // Unlocked, this point would ask for 7.5 before rounding.
    pointer({740, 660}, true);
    EXPECT_FLOAT_EQ(s->value, 0.0f) << "a locked slider ignores the pointer";
}

}  // namespace
