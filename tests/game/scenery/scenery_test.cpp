// The five scenery animators on small fixtures.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/services.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/scenery/Game_WaterFall_Texture.hpp"
#include "game/scenery/Object_Rotator_Script.hpp"
#include "game/scenery/SideStone_MaterialChange_Script.hpp"
#include "game/scenery/civilianAnimationControllerScript.hpp"
#include "game/scenery/rotating_y_axis_Script.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::GameObject;

namespace {

constexpr double dt = 1.0 / 60;

// Maps headings above 180 to negative ones, so a small turn either way compares near zero: 358
// degrees reads as -2.
float heading(const GameObject& o) {
    float y = o.transform().euler_angles().y;
    return y > 180 ? y - 360 : y;
}

TEST(Waterfall, ScrollsUpWithoutWrappingAndClearsTheSidewaysOffset) {
    eng::Runtime rt;
    ASSERT_TRUE(test::load_json_scene(rt, R"({"objects": [
        {"name": "Still", "components": [
            {"type": "MeshRenderer", "mesh": "box", "materials": [{"name": "Water", "offset": [0.3, 0.7]}]},
            {"type": "Game_WaterFall_Texture", "speed": 0}]},
        {"name": "Falls", "components": [
            {"type": "MeshRenderer", "mesh": "box", "materials": [{"name": "Water", "offset": [0, 0.9]}]},
            {"type": "Game_WaterFall_Texture", "speed": 0.5}]}]})"));
    rt.frame(dt);
    // Looks the object up by name on each call, so a value read after more frames is the current
    // one, not one kept from before.
    auto offset = [](const char* name) {
        return GameObject::find(name)->get_component<eng::MeshRenderer>()->material().main_texture_offset();
    };
    EXPECT_EQ(offset("Still"), (eng::Vec2{0, 0.7f})) << "speed 0 keeps the fall, loses the drift";
    rt.frames(119, dt);
    // One frame and then 119 make 120 frames of 1/60 s, which is 2 s. At speed 0.5 that adds 1.0
    // to the starting 0.9, so 1.9 is expected, where a wrapped offset would read 0.9 again.
    EXPECT_NEAR(offset("Falls").y, 0.9f + 0.5f * 2, 1e-4) << "past 1, not wrapped";
    auto* fall = GameObject::find("Falls")->get_component<Game_WaterFall_Texture>();
    EXPECT_EQ(fall->mat.renderer.get(), GameObject::find("Falls")->get_component<eng::MeshRenderer>());
}

// The renderer starts with one grey material and the forest list has two, so dressing as forest
// would change the count as well as the colour. That is what lets a size of 1 stand for "not
// dressed yet".
const char* stones = R"({"objects": [{"name": "Stone", "components": [
    {"type": "MeshRenderer", "mesh": "box", "materials": ["#808080"]},
    {"type": "SideStone_MaterialChange_Script", "forest": ["#207020", "#103010"], "desert": ["#d0b070"],
     "snow": ["#f0f0ff"]}]}]})";

// Returns a copy of the list, so each check compares the materials as they were at the moment of
// the call.
std::vector<eng::Material> stone_materials() {
    return GameObject::find("Stone")->get_component<eng::MeshRenderer>()->materials;
}

TEST(WorldDressing, WaitsForTheLevelSetUpThenDressesOnce) {
    eng::Runtime rt;
    // The area is a static shared by the whole program, so the test sets it before loading and
    // puts it back to 0 at the end for whatever runs next.
    Game_Constant_Script::area = 0;
    ASSERT_TRUE(test::load_json_scene(rt, stones));
    auto* dressing = GameObject::find("Stone")->get_component<SideStone_MaterialChange_Script>();
    EXPECT_EQ(stone_materials().size(), 1u) << "not yet: the zero wait comes first";
    Game_Constant_Script::area = 1;  // the level set-up publishes the world after creation
    rt.frame(dt);
    EXPECT_EQ(stone_materials(), dressing->desert);
    // The change comes after the dressing, and ten frames give a component that kept reading the
    // area ample time to switch to snow.
    Game_Constant_Script::area = 2;
    rt.frames(10, dt);
    EXPECT_EQ(stone_materials(), dressing->desert) << "once per creation";

    ASSERT_TRUE(test::load_json_scene(rt, stones));
    rt.frame(dt);
    // Looked up again because the earlier pointer was taken from the Stone of the first load.
    dressing = GameObject::find("Stone")->get_component<SideStone_MaterialChange_Script>();
    EXPECT_EQ(stone_materials(), dressing->snow) << "a new creation reads the world again";
    Game_Constant_Script::area = 0;
}

// The step is a fixed angle for each frame and takes no account of the frame's length, so half the
// frame rate turns the object half as far in a second. Both rates are run to pin that down.
TEST(Spinner, TurnsATenthOfADegreeAFrameFromHeadingZero) {
    for (double rate : {60.0, 30.0}) {
        eng::Runtime rt;
        GameObject* mill = GameObject::create("Windmill");
        // Starts away from zero on two axes, to show that the script writes the whole rotation
        // from its own counter instead of adding to what the object had.
        mill->transform().set_local_euler_angles({20, 75, 0});
        auto* spin = mill->add_component<rotating_y_axis_Script>();
        rt.frame(1 / rate);
        EXPECT_NEAR(mill->transform().euler_angles().x, 0, 1e-3) << "the tilt goes on the first frame";
        EXPECT_NEAR(heading(*mill), 0, 1e-3);
        rt.frames(int(rate), 1 / rate);
        // One second on: 6 degrees at 60 frames a second, 3 at 30.
        EXPECT_NEAR(heading(*mill), rate * 0.1, 1e-3) << rate;
        // The counter runs one step ahead of the heading shown. The first frame applies 0 and
        // leaves x at 0.1, so after 61 frames at 60 a second the heading is 6.0 and x is 6.1.
        EXPECT_NEAR(spin->x, (rate + 1) * 0.1, 1e-3);
    }
}

struct Drag {
    eng::Vec2 move;  // pixels, screen y down
    float turn;      // degrees about the object's own vertical axis
};

// The turn is -(dx - dy) * 0.2 degrees, with y growing down the screen. A move of (10, 0) gives
// -2, (0, -10) gives -2 as well, and (10, 10) cancels to 0.
TEST(DragRotator, EitherAxisTurnsItAndTheyCancelAlongOneDiagonal) {
    const Drag cases[] = {
        {{10, 0}, -2},    // right
        {{10, 10}, 0},    // right and down
        {{0, -10}, -2},   // up
        {{-10, -10}, 0},  // up and to the left
        {{-5, 0}, 1},     // left
    };
    for (const Drag& c : cases) {
        // A new runtime and object for each case, so each heading starts from zero and no pointer
        // state carries over.
        eng::Runtime rt;
        GameObject* bike = GameObject::create("Showcase");
        auto* rotator = bike->add_component<Object_Rotator_Script>();
        rt.frame(dt);
        EXPECT_FLOAT_EQ(rotator->_sensitivity, 0.2f);
        // Down anywhere on the screen, not on the object.
        rt.input().set_pointer({400, 300}, true);
        rt.frame(dt);
        EXPECT_TRUE(rotator->_isRotating);
        EXPECT_NEAR(heading(*bike), 0, 1e-4) << "the frame of the touch does not turn";
        rt.input().set_pointer(eng::Vec2{400, 300} + c.move, true);
        rt.frame(dt);
        EXPECT_NEAR(heading(*bike), c.turn, 1e-3) << c.move.x << "," << c.move.y;
        EXPECT_FLOAT_EQ(rotator->_rotation.x, 0);
        EXPECT_FLOAT_EQ(rotator->_rotation.z, 0);
        // The pointer jumps to three times the move in the same frame as the release. If that last
        // movement were applied the heading would change again, so an unchanged heading shows that
        // the release wins.
        rt.input().set_pointer(eng::Vec2{400, 300} + c.move * 3, false);
        rt.frame(dt);
        EXPECT_FALSE(rotator->_isRotating);
        EXPECT_NEAR(heading(*bike), c.turn, 1e-3) << "the release frame does not turn";
    }
}

TEST(DragRotator, ATapInOneFrameEndsNotRotatingAndTheObjectsOwnTouchStartsADrag) {
    eng::Runtime rt;
    GameObject* bike = GameObject::create("Showcase");
    auto* rotator = bike->add_component<Object_Rotator_Script>();
    rt.frame(dt);
    rt.input().set_pointer({100, 100}, true);
    // Press and release are both set before the next frame, so the rotator meets the two in one
    // update and the order in which it checks them decides the result.
    rt.input().set_pointer({100, 100}, false);
    rt.frame(dt);
    EXPECT_FALSE(rotator->_isRotating) << "the release is checked after the press";
    rt.input().set_pointer({100, 100}, true);
    rt.frame(dt);
    // Ends the drag while the pointer is still held down. The following 10 pixel move must then do
    // nothing, so a held pointer alone does not restart a drag.
    rotator->TouchUp();
    rt.input().set_pointer({110, 100}, true);
    rt.frame(dt);
    EXPECT_NEAR(heading(*bike), 0, 1e-3) << "released by the object's own touch";
    // Starts a drag with no new press, measured from where the pointer is now. From 110 to 130 is
    // 20 pixels, which gives -4 degrees; measuring from the old press at 100 would give -6.
    rotator->TouchDown();
    EXPECT_TRUE(rotator->_isRotating);
    rt.input().set_pointer({130, 100}, true);
    rt.frame(dt);
    EXPECT_NEAR(heading(*bike), -4, 1e-3);
    rotator->TouchUp();
    EXPECT_FALSE(rotator->_isRotating);
}

TEST(Cheering, AboutHalfTheCrowdCheersAndNobodyChangesTheirMind) {
    eng::Runtime rt;
    // A fixed seed makes the flips the same on each run, so the bounds below cannot fail by chance
    // from one run to the next.
    eng::Random::init_state(7);
    std::vector<eng::Animator*> crowd;
    for (int i = 0; i < 200; ++i) {
        GameObject* fan = GameObject::create("Fan");
        crowd.push_back(fan->add_component<eng::Animator>());
        fan->add_component<civilianAnimationControllerScript>();
    }
    rt.frame(dt);
    int cheering = 0;
    std::vector<bool> first;
    for (auto* a : crowd) {
        // A fan that does not cheer reads false, so the parameter's presence is checked separately
        // from its value.
        EXPECT_TRUE(a->has_parameter("cheering"));
        first.push_back(a->get_bool("cheering"));
        cheering += first.back();
    }
    // 200 fair flips average 100 with a standard deviation of about 7, so 70 and 130 lie more than
    // four deviations out. The test looks for a roughly even coin, not an exact count.
    EXPECT_GT(cheering, 70);
    EXPECT_LT(cheering, 130);
    rt.frames(30, dt);
    // Compares fan by fan and not the total, since two fans swapping answers would leave the total
    // unchanged.
    for (std::size_t i = 0; i < crowd.size(); ++i) EXPECT_EQ(crowd[i]->get_bool("cheering"), first[i]);
}

}  // namespace
