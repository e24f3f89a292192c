// The scroll view: drags, flicks, the wheel, its ends, positions set by scripts
// and the mask over its viewport.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_input.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr double dt = 1.0 / 60;

struct ScrollProbe : eng::Component {
    // Shared by all tests in this file through the static member; load() empties it.
    static inline std::vector<std::string> calls;
    void Pick(int n) { calls.push_back("Pick " + std::to_string(n)); }
};
ENG_REGISTER(ScrollProbe) { REG_METHOD(Pick); }

// `x` is the item's centre measured from the content's left edge: at 150 a 300-wide item spans
// 0..300.
std::string item(int i, int x) {
    return R"({"name": "Item)" + std::to_string(i) +
           R"(", "components": [{"type": "RectTransform", "anchor_min": [0, 0.5], "anchor_max": [0, 0.5],
        "anchored_position": [)" +
           std::to_string(x) + R"(, 0], "size_delta": [300, 200]}, {"type": "Image"},
        {"type": "Button", "on_click": [{"target": "/Probe", "method": "Pick", "arg": )" +
           std::to_string(i) + "}]}]}";
}

// At 1280x720 a canvas unit is a pixel. The list's viewport is 400x200 around the
// centre: x 440..840, y 260..460 on screen. Its content starts at the viewport's
// left edge and holds five 300-wide items, 1500 in all, so its x runs from 0 (the
// first item at the left) to -1100 (the last at the right). "Behind" sits under
// the list, at 890 (outside the viewport, where Item1 is hidden by the mask).
std::string scene(const std::string& scroll_fields, const std::string& content_size = "[1500, 200]") {
    std::string items;
    // The centres run from 150 to 1350, so the items touch without gaps and the last ends at 1500.
    // The comma goes before each item but the first, to keep the JSON valid.
    for (int i = 0; i < 5; ++i) items += (i ? "," : "") + item(i, 150 + 300 * i);
    // `scroll_fields` is pasted in after "content", so a non-empty one has to begin with a comma.
    // Behind comes before List among the siblings, so if it were not for the mask, Item1 would lie
    // over it and take its presses.
    return R"({"objects": [
      {"name": "Probe", "components": [{"type": "ScrollProbe"}]},
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "Behind", "components": [{"type": "RectTransform", "anchored_position": [250, 0]}, {"type": "Image"},
          {"type": "Button", "on_click": [{"target": "/Probe", "method": "Pick", "arg": 99}]}]},
        {"name": "List", "components": [{"type": "RectTransform", "size_delta": [400, 200]},
            {"type": "Image", "color": [0, 0, 0, 0.5]}, {"type": "RectMask"},
            {"type": "ScrollRect", "content": "/Menu/List/Content")" +
           scroll_fields + R"(}],
          "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchor_min": [0, 0.5],
              "anchor_max": [0, 0.5], "pivot": [0, 0.5], "size_delta": )" +
           content_size + R"(}],
            "children": [)" +
           items + "]}]}]}]}";
}

// There is no SetUp: each test calls load() with the fields it needs, and `view` and `content` are
// null until then.
struct ScrollView : ::testing::Test {
    eng::Runtime rt;
    eng::ScrollRect* view = nullptr;
    eng::RectTransform* content = nullptr;

    // May be called more than once in a test. Each call empties the log and looks up `view` and
    // `content` again, so pointers taken after an earlier load should not be kept across it.
    void load(const std::string& fields = "", const std::string& content_size = "[1500, 200]") {
        ScrollProbe::calls.clear();
        std::string error;
        ASSERT_TRUE(test::load_json_scene(rt, scene(fields, content_size), &error)) << error;
        view = GameObject::find("/Menu/List")->get_component<eng::ScrollRect>();
        content = GameObject::find("/Menu/List/Content")->get_component<eng::RectTransform>();
        rt.frame(dt);
    }
    // The anchored position alone. A move written to the transform's local position does not show
    // here, which one test below depends on.
    float x() const { return content->anchored_position.x; }
    void pointer(Vec2 at, bool held) {
        rt.input().set_pointer(at, held);
        rt.frame(dt);
    }
    // Presses at `from`, moves to `to` in `frames` even steps, still held.
    void drag(Vec2 from, Vec2 to, int frames) {
        pointer(from, true);
        // The press takes a frame of its own at `from`, and the last step lands exactly on `to`.
        // From 500 to 400 in 10 frames is 10 pixels a frame.
        for (int i = 1; i <= frames; ++i) pointer(from + (to - from) * (float(i) / float(frames)), true);
    }
    // The pointer is put in place first, not held, because the wheel goes to the list under it.
    // Steps already added since the last frame count together with these.
    void wheel(Vec2 at, Vec2 steps) {
        rt.input().set_pointer(at, false);
        rt.input().add_wheel(steps);
        rt.frame(dt);
    }
    // The default of 240 frames is four seconds.
    void settle(int frames = 240) { rt.frames(frames, dt); }
};

TEST_F(ScrollView, DragFollowsThePointerAlongItsAxisAndCancelsTheClick) {
    load(R"(, "inertia": false)");
    auto* item0 = GameObject::find("/Menu/List/Content/Item0")->get_component<eng::Button>();
    // The pointer goes 100 to the left and 40 down. The content moves by the full 100, so the
    // distance that turns a press into a drag is not lost.
    drag({500, 360}, {400, 400}, 10);
    EXPECT_FLOAT_EQ(x(), -100) << "follows the pointer's x";
    EXPECT_EQ(content->anchored_position.y, 0) << "not vertical";
    EXPECT_FALSE(item0->is_held()) << "the drag took the press from the button";
    pointer({400, 400}, false);
    EXPECT_TRUE(ScrollProbe::calls.empty()) << "no click after a drag";
    EXPECT_FLOAT_EQ(x(), -100) << "no inertia: it stays where it was let go";

    // A wobble under the threshold is still a tap.
    float before = x();
    // The list is still at -100, so Item0 spans 340..640 on screen and the press at 500 is on it.
    // A move of (4, 2) neither scrolls nor spoils the click.
    drag({500, 360}, {504, 362}, 2);
    pointer({504, 362}, false);
    EXPECT_EQ(ScrollProbe::calls, (std::vector<std::string>{"Pick 0"}));
    EXPECT_EQ(x(), before);
}

TEST_F(ScrollView, AnUnsizedContentScrollsOverItsItems) {
    // With a content size of zero the range has to come from the children: items up to 1500 less
    // the viewport's 400 leave 1100. The -1100 is therefore kept, and -1300 is pulled back within
    // one frame.
    load(R"(, "movement_type": "clamped")", "[0, 0]");
    content->anchored_position.x = -1100;
    rt.frame(dt);
    EXPECT_EQ(x(), -1100) << "the items reach that far";
    content->anchored_position.x = -1300;
    rt.frame(dt);
    EXPECT_FLOAT_EQ(x(), -1100);
}

TEST_F(ScrollView, AFlickGlidesSlowsAndStops) {
    load();
    drag({800, 360}, {650, 360}, 5);  // 30 px a frame: 1800 px/s
    pointer({650, 360}, false);
    float let_go = x();
    std::vector<float> xs;
    for (int i = 0; i < 20; ++i) {
        rt.frame(dt);
        xs.push_back(x());
    }
    EXPECT_LT(xs.front(), let_go) << "keeps going after the release";
    // The distance covered in the first frame after the release against that in the twentieth.
    // Both are positive while the list glides to the left.
    float first = let_go - xs[0], later = xs[18] - xs[19];
    EXPECT_GT(first, 0);
    EXPECT_GT(later, 0) << "still gliding";
    EXPECT_LT(later, first * 0.9f) << "and slowing down";
    EXPECT_LT(view->velocity().x, 0);
    settle(600);
    EXPECT_EQ(view->velocity().x, 0) << "comes to rest";
    EXPECT_GE(x(), -1100.01f) << "inside the ends";
    // Compared exactly: once at rest the list must not creep by even a fraction.
    float rest = x();
    settle(10);
    EXPECT_EQ(x(), rest);

    // A tap on a gliding list catches it and clicks nothing.
    drag({800, 360}, {650, 360}, 5);
    pointer({650, 360}, false);
    // Pressed one frame after the release, while the list is still gliding. Its place is read
    // after this frame, since the press itself is what stops it.
    pointer({600, 360}, true);
    float caught = x();
    pointer({600, 360}, false);
    settle(10);
    EXPECT_EQ(x(), caught);
    EXPECT_TRUE(ScrollProbe::calls.empty());
    pointer({600, 360}, true);
    pointer({600, 360}, false);
    // The count is checked and not the item, because which one lies under x 600 depends on how far
    // the glide got.
    EXPECT_EQ(ScrollProbe::calls.size(), 1u) << "once it is still, a tap picks";
}

TEST_F(ScrollView, WheelScrollsTheListUnderThePointerAndStopsAtTheEnds) {
    load();
    wheel({640, 360}, {0, -1});
    EXPECT_FLOAT_EQ(x(), -30) << "a step down moves a sideways list to the next items";
    // One step is 30 units, so two steps up from -30 would reach +30; the start at 0 holds it.
    wheel({640, 360}, {0, 2});
    EXPECT_FLOAT_EQ(x(), 0) << "and up goes back, no further than the start";
    // The viewport ends at y 460, so the pointer is below the list here.
    wheel({640, 600}, {0, -1});
    EXPECT_FLOAT_EQ(x(), 0) << "the wheel elsewhere leaves it";
    for (int i = 0; i < 50; ++i) rt.input().add_wheel({0, -1});  // several events in one frame add up
    // Adds no step of its own. It brings the pointer back over the list and runs the frame that
    // takes the 50 collected steps: 1500 units, cut to the 1100 there are.
    wheel({640, 360}, {});
    EXPECT_FLOAT_EQ(x(), -1100) << "stops at the far end";
    settle(30);
    EXPECT_FLOAT_EQ(x(), -1100);
}

struct EndCase {
    const char* movement;
    bool resisted;   // a pull past the start moves less than the pointer
    float held;      // where it is while held (NaN: between 0 and the pull)
    float released;  // where it rests once let go
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.movement; }

class ScrollEnds : public ScrollView, public ::testing::WithParamInterface<EndCase> {};

// Inertia is off, so after the release nothing but the movement type's own handling of the ends
// can move the content.
TEST_P(ScrollEnds, PullingPastTheStart) {
    const EndCase& c = GetParam();
    load(std::string(R"(, "inertia": false, "movement_type": ")") + c.movement + "\"");
    drag({500, 360}, {800, 360}, 10);  // 300 past the start
    // NaN equals nothing, itself included, so it has to be asked for with isnan. The elastic case
    // then gets a range, well short of the 300 that the pointer pulled.
    if (std::isnan(c.held)) {
        EXPECT_GT(x(), 20);
        EXPECT_LT(x(), 200) << "resisted";
    } else {
        EXPECT_FLOAT_EQ(x(), c.held);
    }
    pointer({800, 360}, false);
    settle(60);  // a second
    EXPECT_NEAR(x(), c.released, 0.01);
}

// Clamped does not leave 0 even during the pull, elastic gives way and returns to 0, and
// unrestricted follows the full 300 and stays there.
INSTANTIATE_TEST_SUITE_P(Movement, ScrollEnds,
                         ::testing::Values(EndCase{"elastic", true, NAN, 0}, EndCase{"clamped", true, 0, 0},
                                           EndCase{"unrestricted", false, 300, 300}),
                         [](const auto& info) { return std::string(info.param.movement); });

TEST_F(ScrollView, APositionAScriptSetsIsKeptOrBroughtBackByTheMovementType) {
    struct Case {
        const char* movement;
        float set;
        float after;
    } cases[] = {
        {"elastic", -600, -600},   {"clamped", -600, -600},   {"unrestricted", -600, -600},
        {"elastic", -1500, -1100}, {"clamped", -1500, -1100}, {"unrestricted", -1500, -1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movement) + " " + std::to_string(c.set));
        // Loaded anew for each case, so that no position or speed carries over from the one
        // before.
        load(std::string(R"(, "movement_type": ")") + c.movement + "\"");
        content->anchored_position.x = c.set;
        rt.frame(dt);
        // A position within 0..-1100, or any under "unrestricted", has to come through bit for
        // bit, so it is compared exactly. One that is brought back may take several frames, so it
        // is checked after a second and with a tolerance.
        if (c.set == c.after) {
            EXPECT_EQ(x(), c.set) << "kept exactly, from the first frame on";
        }
        settle(60);
        if (c.set == c.after) {
            EXPECT_EQ(x(), c.set);
        } else {
            EXPECT_NEAR(x(), c.after, 0.01);
        }
    }
}

TEST_F(ScrollView, AScriptWriteStopsAGlideAndTheTransformCountsToo) {
    load();
    drag({800, 360}, {650, 360}, 5);
    pointer({650, 360}, false);
    rt.frame(dt);
    // Makes sure that the list really is gliding; otherwise the write below would have nothing to
    // stop.
    ASSERT_NE(view->velocity().x, 0);
    content->anchored_position.x = -300;  // the menu's "one level per 300" step
    settle(30);
    EXPECT_EQ(x(), -300);

    // Writing the content's local position (as the level list does) is the same move.
    load();
    // The write stays in the transform: the anchored position remains 0 while the local one is
    // -600. The scroll view has to count their sum as the content's place, or it would take the
    // list to be at its start.
    content->transform().set_local_position({-600, 0, 0});
    settle(30);
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(content->transform().local_position().x, -600);
    content->transform().set_local_position({-1400, 0, 0});  // past the end by 300
    settle(60);
    // The local -1400 is left alone and the anchored position goes to +300, which together give
    // the far end, -1100.
    EXPECT_NEAR(x() - 1400, -1100, 0.01) << "springs back by moving the anchored position";
}

TEST_F(ScrollView, TheMaskStopsThePointerOutsideTheViewport) {
    load();
    // Item1 spans 740..1040; only 740..840 shows.
    pointer({800, 360}, true);
    pointer({800, 360}, false);
    // Within Item1's full width but past the viewport's edge at 840, so the press falls through to
    // Behind, whose argument is 99.
    pointer({890, 360}, true);
    pointer({890, 360}, false);
    EXPECT_EQ(ScrollProbe::calls, (std::vector<std::string>{"Pick 1", "Pick 99"}))
        << "the hidden part neither clicks nor covers what is under it";

    // The runner's "press a button calling X" reveals a hidden item, then taps it.
    ScrollProbe::calls.clear();
    eng::MethodArg three = 3;
    // Item3 starts at 440 + 900 = 1340, beyond even the 1280-wide screen, so it has to be scrolled
    // in before a press can hit it. Its right edge at 1200 less the viewport's 400 gives the 800.
    auto result = rt.find_service<eng::UiInput>()->press_button_calling("Pick", &three);
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(ScrollProbe::calls, (std::vector<std::string>{"Pick 3"}));
    EXPECT_FLOAT_EQ(x(), -800) << "Item3 (900..1200 in the list) shown at the viewport's right edge";
}

TEST_F(ScrollView, TheFocusReachesItemsOutOfSightAndScrollsThemIn) {
    load();
    // Behind is a button too, just right of the viewport, and could otherwise take the focus when
    // it moves to the right.
    GameObject::find("/Menu/Behind")->set_active(false);
    // Gives an empty string when no button has the focus.
    auto focused = [&] {
        eng::Button* b = rt.find_service<eng::UiInput>()->focus().focused();
        return b ? b->game_object().name() : std::string();
    };
    // Down for one frame and up for the next, so that calling it again with the same key counts as
    // a new press.
    auto key = [&](const char* k) {
        rt.input().set_key(k, true);
        rt.frame(dt);
        rt.input().set_key(k, false);
        rt.frame(dt);
    };
    // The first press just brings the focus in, on Item0, rather than stepping past it.
    key("right");
    EXPECT_EQ(focused(), "Item0");
    EXPECT_EQ(x(), 0);
    key("right");
    EXPECT_EQ(focused(), "Item1") << "hidden by the mask, but the list is there";
    // Item1 ends at 600 in the content, and 600 - 400 = 200 brings its right edge to the
    // viewport's. Item4 ends at 1500, hence the -1100 below.
    EXPECT_FLOAT_EQ(x(), -200) << "scrolled just far enough to show it whole";
    key("right");
    key("right");
    key("right");
    EXPECT_EQ(focused(), "Item4");
    EXPECT_FLOAT_EQ(x(), -1100);
    // The log was empty up to here, so moving the focus clicked nothing; Return clicks the item
    // that has it.
    key("return");
    EXPECT_EQ(ScrollProbe::calls, (std::vector<std::string>{"Pick 4"}));
}

}  // namespace
