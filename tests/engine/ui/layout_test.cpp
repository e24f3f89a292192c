/*
 * Checks how nested UI elements become screen rectangles, along with canvas scale, image fill,
 * native sprite sizes and draw order. The layout cases load one JSON scene, look an element up by
 * path and compare its rectangle at 1280x720 and at 1920x1080, where each number is 1.5 times as
 * large. The other tests set up small scenes or components of their own and look for rejected or
 * clamped values in the error string or the log. Objects are found and created through global
 * calls, so a Runtime is made before them.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/sprite_table.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_input.hpp"
#include "engine/ui/ui_tree.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::GameObject;
using eng::Rect;
using eng::Vec2;

namespace {

// Reference 1280x720; the same layout on the reference window and on one 1.5x larger.
constexpr const char* layout_scene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]}], "children": [
    {"name": "Center", "components": [{"type": "RectTransform", "size_delta": [200, 100]},
                                      {"type": "Image", "fill_method": "radial360", "fill_amount": 0.25}],
     "children": [
       {"name": "Corner", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0],
                                          "pivot": [0, 0], "anchored_position": [10, 10], "size_delta": [20, 20]}]},
       {"name": "Group", "children": [
         {"name": "InGroup", "components": [{"type": "RectTransform", "size_delta": [40, 40]}]}]}]},
    {"name": "TopRight", "components": [{"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1],
                                         "pivot": [1, 1], "anchored_position": [-10, -10], "size_delta": [100, 50]},
                                        {"type": "Text", "text": "XP", "alignment": "middle_right"}]},
    {"name": "Stretch", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
                                        "size_delta": [-40, -20]}]},
    {"name": "Moved", "position": [100, -50, 0], "scale": [2, 2, 1],
     "components": [{"type": "RectTransform", "size_delta": [50, 50]}],
     "children": [{"name": "Inner", "components": [{"type": "RectTransform", "anchored_position": [10, 0],
                                                    "size_delta": [10, 10]}]}]}
  ]}]})";

// Rectangles are x, y, width and height in screen pixels from the top left with y down, although
// the scene places elements with y up.
struct LayoutCase {
    const char* path;
    Rect at_reference;  // 1280x720
    Rect at_large;      // 1920x1080
};

// GoogleTest finds this by argument-dependent lookup and prints the path of a failing case, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.path; }

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

void expect_rect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

TEST_P(RectLayout, AtTwoWindowSizes) {
    eng::Runtime rt;
    ASSERT_TRUE(test::load_json_scene(rt, layout_scene));
    auto c = GetParam();
    GameObject* o = GameObject::find(c.path);
    ASSERT_NE(o, nullptr);
    // The first size goes through ui_frame with the window size passed in; the second sets the
    // screen size and asks the UiInput service, so both routes are held to the same layout.
    expect_rect(eng::to_screen_rect(eng::ui_frame(*o, {1280, 720}), {1280, 720}), c.at_reference, "1280x720");
    eng::Screen::set_size({1920, 1080});
    expect_rect(rt.service<eng::UiInput>().screen_rect_of(*o), c.at_large, "1920x1080");
}

// Corner worked through: Center's bottom left is (540, 410), 10 right and 10 up is (550, 400), and
// a height of 20 puts the top at y 380. Moved has its middle at (640 + 100, 360 + 50) = (740, 410)
// and is 50 * 2 = 100 wide, so it starts at (690, 360).
INSTANTIATE_TEST_SUITE_P(Elements, RectLayout,
                         ::testing::Values(LayoutCase{"/Canvas", {0, 0, 1280, 720}, {0, 0, 1920, 1080}},
                                           LayoutCase{"/Canvas/Center", {540, 310, 200, 100}, {810, 465, 300, 150}},
                                           // Bottom-left of its parent, 10 in from each edge.
                                           LayoutCase{"/Canvas/Center/Corner", {550, 380, 20, 20}, {825, 570, 30, 30}},
                                           // No RectTransform on the group: it passes its parent's rectangle through.
                                           LayoutCase{
                                               "/Canvas/Center/Group/InGroup", {620, 340, 40, 40}, {930, 510, 60, 60}},
                                           LayoutCase{"/Canvas/TopRight", {1170, 10, 100, 50}, {1755, 15, 150, 75}},
                                           LayoutCase{"/Canvas/Stretch", {20, 10, 1240, 700}, {30, 15, 1860, 1050}},
                                           // Transform position moves it (y up), scale 2 doubles it about its pivot
                                           // and scales its children's offsets too.
                                           LayoutCase{"/Canvas/Moved", {690, 360, 100, 100}, {1035, 540, 150, 150}},
                                           LayoutCase{"/Canvas/Moved/Inner", {750, 400, 20, 20}, {1125, 600, 30, 30}}),
                         [](const auto& info) {
                             // Test names may not contain slashes, so the part after the last one
                             // is used: /Canvas/Center/Corner becomes Corner. These last parts
                             // must therefore differ between cases.
                             std::string n = info.param.path;
                             return n.substr(n.rfind('/') + 1);
                         });

TEST(CanvasScale, BlendsWidthAndHeightOrStaysConstant) {
    eng::Canvas c;
    EXPECT_FLOAT_EQ(c.scale_for({1280, 720}), 1.0f);
    EXPECT_FLOAT_EQ(c.scale_for({2560, 1440}), 2.0f);
    // The default match weighs both ratios equally, and the blend is a geometric mean: width 2 and
    // height 1 give the square root of 2, about 1.414, not 1.5.
    EXPECT_NEAR(c.scale_for({2560, 720}), std::sqrt(2.0f), 1e-5) << "half way between width 2x and height 1x";
    c.match_width_or_height = 0;
    EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), 2.0f);
    c.match_width_or_height = 1;
    EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), 1.0f);
    c.scale_with_screen = false;
    c.scale_factor = 1.25f;
    EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), 1.25f);
    c.scale_with_screen = true;
    EXPECT_FLOAT_EQ(c.scale_for({0, 0}), 1.0f) << "a minimised window does not divide by zero";
}

TEST(UiComponents, SceneFieldsReadByNameAndBadValuesExplained) {
    eng::Runtime rt;
    ASSERT_TRUE(test::load_json_scene(rt, layout_scene));
    auto* img = GameObject::find("/Canvas/Center")->get_component<eng::Image>();
    EXPECT_EQ(img->fill_method, eng::FillMethod::radial360);
    EXPECT_FLOAT_EQ(img->fill(), 0.25f);
    auto* text = GameObject::find("/Canvas/TopRight")->get_component<eng::Text>();
    EXPECT_EQ(text->alignment, eng::TextAlignment::middle_right);
    EXPECT_FALSE(text->raycast_target) << "labels let presses through unless asked";
    EXPECT_TRUE(img->raycast_target);

    std::string error;
    // A bad enum name fails the load as a whole, and the message must name the field as well as
    // the valid choices.
    EXPECT_FALSE(test::load_json_scene(
        rt, R"({"objects": [{"name": "A", "components": [{"type": "Image", "fill_method": "diagonal"}]}]})", &error));
    EXPECT_NE(error.find("fill_method"), std::string::npos) << error;
    EXPECT_NE(error.find("radial360"), std::string::npos) << "the message lists the choices: " << error;
}

TEST(UiComponents, FillAmountStaysInRange) {
    eng::Runtime rt;
    ASSERT_TRUE(test::load_json_scene(
        rt, R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fill_amount": 1.5}]}]})"));
    auto* img = GameObject::find("Bar")->get_component<eng::Image>();
    // Loading clamps 1.5 to 1 and logs it, and the setter clamps too. A direct write to the field
    // goes past both, so fill() has to limit the value when it is read.
    EXPECT_FLOAT_EQ(img->fill_amount, 1.0f);
    EXPECT_TRUE(eng::Log::contains("clamped"));
    img->set_fill_amount(-0.2f);
    EXPECT_FLOAT_EQ(img->fill_amount, 0.0f);
    img->fill_amount = 7;  // written directly
    EXPECT_FLOAT_EQ(img->fill(), 1.0f);
}

TEST(UiComponents, NativeSizeComesFromTheSpriteTable) {
    eng::Runtime rt;
    eng::SpriteTable::set_size("opponent_2", {256, 320});
    GameObject* o = GameObject::create("Face");
    auto* rt_ = o->add_component<eng::RectTransform>();
    auto* img = o->add_component<eng::Image>();
    img->set_sprite("opponent_2");
    img->set_native_size();
    EXPECT_EQ(rt_->size_delta, (Vec2{256, 320}));
    img->set_sprite("no_such_sprite");
    img->set_native_size();
    EXPECT_EQ(rt_->size_delta, (Vec2{256, 320})) << "an unknown sprite keeps the size";
    EXPECT_TRUE(eng::Log::contains("no size known for sprite 'no_such_sprite'"));

    std::string error;
    EXPECT_FALSE(eng::SpriteTable::load_json(eng::Json{{"bad", "big"}}, error));
    EXPECT_NE(error.find("bad"), std::string::npos);
}

TEST(UiDrawList, FollowsCanvasesThatComeGoOrReorderAfterTheFirstLook) {
    eng::Runtime rt;
    // Asks for the list afresh on each call. The canvases have no children at first, so the names
    // are the canvases themselves, lowest sort_order first and equal ones in order of creation.
    auto drawn = [] {
        std::vector<std::string> names;
        for (const eng::UiElement& e : eng::ui_draw_list({1280, 720})) names.push_back(e.object->name());
        return names;
    };
    using Names = std::vector<std::string>;
    auto* a = GameObject::create("A")->add_component<eng::Canvas>();
    EXPECT_EQ(drawn(), Names{"A"});
    auto* b = GameObject::create("B")->add_component<eng::Canvas>();
    EXPECT_EQ(drawn(), (Names{"A", "B"}));
    // The field is written directly with no call to announce it, so the list must pick up the
    // change by itself.
    a->sort_order = 1;
    EXPECT_EQ(drawn(), (Names{"B", "A"}));
    b->game_object().set_active(false);
    EXPECT_EQ(drawn(), Names{"A"});
    b->game_object().set_active(true);
    a->set_enabled(false);
    EXPECT_EQ(drawn(), Names{"B"});
    a->set_enabled(true);
    // Under another canvas it is one of that canvas's elements, not a screen of its own.
    b->game_object().set_parent(&a->game_object());
    // A has sort_order 1 and B still has the lower default, so as separate screens B would come
    // first. A before B shows that B is now drawn as a child of A.
    EXPECT_EQ(drawn(), (Names{"A", "B"}));
    // Destroying A takes its child B along, and the list is empty at once, with no frame run in
    // between.
    eng::destroy(&a->game_object());
    EXPECT_EQ(drawn(), Names{});
}

}  // namespace
