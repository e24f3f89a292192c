// The scenery animators where the generator puts them in the game's own
// gameplay scene: waterfalls, world-dressed side stones and a spinning sign in
// every level, and the fans at the finish flipping their coins for cheering.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "game/scenery/Game_WaterFall_Texture.hpp"
#include "game/scenery/SideStone_MaterialChange_Script.hpp"
#include "game/scenery/civilianAnimationControllerScript.hpp"
#include "game/scenery/rotating_y_axis_Script.hpp"
#include "tests/game/scene/main_scene_fixture.hpp"

namespace {

struct SceneryInLevels : test::MainSceneTest {};

TEST_F(SceneryInLevels, EveryLevelHasWaterfallsSideStonesAndASign) {
    load_level(1);
    load_every_level();
    eng::GameObject* levels = at("/Levels");
    ASSERT_NE(levels, nullptr);
    for (int n = 1; n < levels->child_count(); ++n) {
        SCOPED_TRACE(n);
        eng::GameObject& level = *levels->child(n);
        auto falls = all_components<Game_WaterFall_Texture>(level);
        EXPECT_GE(falls.size(), 1u);
        for (auto* f : falls) {
            auto* r = f->get_component<eng::MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->mesh, "waterfall");
            EXPECT_GT(f->speed, 0);
        }
        auto stones = all_components<SideStone_MaterialChange_Script>(level);
        EXPECT_GE(stones.size(), 20u);
        for (auto* s : stones) {
            ASSERT_EQ(s->forest.size(), 1u);
            EXPECT_EQ(s->forest[0].name, "Stone_Forest");
            EXPECT_EQ(s->desert[0].name, "Stone_Desert");
            EXPECT_EQ(s->snow[0].name, "Stone_Snow");
        }
        EXPECT_EQ(all_components<rotating_y_axis_Script>(level).size(), 1u);
    }
}

// One race in each world: its stones take that world's stone, its waterfalls
// run, its sign turns, and of the eighteen fans some cheer and some do not.
TEST_F(SceneryInLevels, EachWorldDressesItsStonesAndTheFansCheerByCoinFlip) {
    const char* stone[] = {"Stone_Forest", "Stone_Desert", "Stone_Snow"};
    int cheering = 0, fans = 0;
    for (int world = 0; world < 3; ++world) {
        SCOPED_TRACE(world);
        load({{Game_Constant_Script::currentLevelpref, 2 + world}, {Game_Constant_Script::Season, world}});
        seconds(1);
        eng::GameObject& lv = level().game_object();
        for (auto* s : all_components<SideStone_MaterialChange_Script>(lv)) {
            auto* r = s->get_component<eng::MeshRenderer>();
            ASSERT_EQ(r->materials.size(), 1u);
            EXPECT_EQ(r->materials[0].name, stone[world]);
        }
        for (auto* f : all_components<Game_WaterFall_Texture>(lv)) {
            ASSERT_TRUE(f->mat);
            EXPECT_GT(f->mat->texture_offset.y, 0.3f) << "a second of falling water";
            EXPECT_FLOAT_EQ(f->mat->texture_offset.x, 0);
        }
        for (auto* r : all_components<rotating_y_axis_Script>(lv)) EXPECT_GT(r->x, 5.0f) << "60 frames turned";
        for (auto& root : eng::Runtime::current().active_scene().roots())
            if (auto* fan = root->get_component<civilianAnimationControllerScript>(); fan && root->active_self()) {
                ++fans;
                cheering += root->get_component<eng::Animator>()->get_bool("cheering");
            }
    }
    EXPECT_EQ(fans, 18) << "six at each finish";
    EXPECT_GT(cheering, 0);
    EXPECT_LT(cheering, fans);
}

}  // namespace
