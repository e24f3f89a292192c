// The level view model: placing the riders and civilians, tuning the opponent.
#include <set>

#include "engine/scene/camera.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/gameplay/gameplay_fixture.hpp"

using test::GameplayTest;
using GC = Game_Constant_Script;

namespace {

// Loads the game with chosen stored ints, runs one frame, and then reads what the level did from
// live components: the two riders' controllers, the camera and the walkers at the scene root.
// Mode, difficulty and level must be stored by then, because the level acts on them while it sets
// itself up. A test may call set_up many times on the same runtime; the helpers look their objects
// up anew at each call, so pointers taken before a reload must not be used after it.
struct LevelViewModel : GameplayTest {
    // Loads and runs the first frame, where the level sets itself up.
    void set_up(const std::map<std::string, int>& stored = {}) {
        load(stored);
        rt.frame(dt);
    }
    eng::VehicleController& opponent() { return *level().opponentPlayer->get_component<eng::VehicleController>(); }
    eng::VehicleController& player() { return *c().Player->get_component<eng::VehicleController>(); }
    // Only scene roots are searched and names must match exactly, so a walker under a parent would
    // not be counted. The list keeps the order of the roots, which lets the placement test pair
    // index i with spawn point i.
    std::vector<eng::GameObject*> civilians() {
        std::vector<eng::GameObject*> out;
        for (auto& root : rt.active_scene().roots())
            if (root->name() == "Walker(Clone)" || root->name() == "Jogger(Clone)") out.push_back(root.get());
        return out;
    }
};

// Mode 0 picks the tuning by difficulty 0 to 2; 3 and -1 fall outside that range and leave the
// level's own numbers alone. In modes 1 and 5 the difficulty has no effect: {1, 2} gives 100 and
// 3100, not 150 and 3700, and the health bar is hidden.
TEST_F(LevelViewModel, TheOpponentIsTunedByModeAndDifficulty) {
    struct Case {
        int mode, difficulty;
        bool health_bar;
        float max_speed, torque;
    };
    // 111 / 2222 is the level's own tuning.
    for (Case k : {Case{0, 0, true, 100, 3100},
                   {0, 1, true, 130, 3500},
                   {0, 2, true, 150, 3700},
                   {0, 3, true, 111, 2222},
                   {0, -1, true, 111, 2222},
                   {1, 2, false, 100, 3100},
                   {1, 0, false, 100, 3100},
                   {5, 1, false, 100, 3100}}) {
        set_up({{GC::ModePref, k.mode}, {GC::Deficulti, k.difficulty}});
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " difficulty " + std::to_string(k.difficulty));
        EXPECT_EQ(level().opponentPlayer_health->active_self(), k.health_bar);
        EXPECT_EQ(opponent().max_speed, k.max_speed);
        EXPECT_EQ(opponent().engine_torque, k.torque);
    }
}

TEST_F(LevelViewModel, ANeverStoredDifficultyCountsAsEasy) {
    set_up();
    EXPECT_EQ(opponent().max_speed, 100);
    EXPECT_EQ(opponent().engine_torque, 3100);
}

TEST_F(LevelViewModel, MoreThan5100MegabytesSimulateDamageAndSeeFurther) {
    struct Case {
        int memory_mb;
        bool damage;
        float far_clip;
    };
    // The limit itself counts as low: 5100 gives a far clip of 500, 5101 gives 700.
    for (Case k : {Case{5100, false, 500}, {5101, true, 700}, {8000, true, 700}, {1024, false, 500}}) {
        // Goes before set_up, since the level reads the memory size while setting itself up.
        rt.memory_override_mb() = k.memory_mb;
        set_up();
        EXPECT_EQ(player().simulate_damage, k.damage) << k.memory_mb;
        EXPECT_EQ(opponent().simulate_damage, k.damage) << k.memory_mb;
        EXPECT_EQ(at("/RCC Camera/Pivot/Main Camera")->get_component<eng::Camera>()->far_clip, k.far_clip)
            << k.memory_mb;
    }
}

TEST_F(LevelViewModel, TheRidersStartAtTheirSpawnPointsWithTheCameraOnThePlayer) {
    set_up({{GC::currentLevelpref, 1}});
    eng::GameObject* bike = c().Player.get();
    eng::GameObject* spawn = at("/Levels/Level_1/SpawnPlayer");
    EXPECT_TRUE(bike->active_in_hierarchy());
    EXPECT_NEAR(bike->transform().position().z, spawn->transform().position().z, 0.05f);
    EXPECT_NEAR(bike->transform().euler_angles().y, 10, 0.5f);
    EXPECT_NEAR(level().opponentPlayer->transform().position().x, 3, 0.05f);
    EXPECT_TRUE(level().opponentPlayer->active_in_hierarchy());
    EXPECT_TRUE(shown("/Levels/Level_1/Path"));
    EXPECT_TRUE(shown("/RCC Camera"));
    EXPECT_EQ(at("/RCC Camera")->get_component<eng::VehicleCamera>()->target.get(), bike);
    EXPECT_FALSE(opponent().can_drive) << "held until the countdown ends";
}

TEST_F(LevelViewModel, CiviliansFillEverySpawnPointFromTheTemplates) {
    set_up({{GC::currentLevelpref, 1}});
    auto placed = civilians();
    ASSERT_EQ(placed.size(), 3u);
    const float xs[] = {6, -6, 6}, zs[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(placed[i]->active_in_hierarchy());
        EXPECT_NEAR(placed[i]->transform().position().x, xs[i], 1e-3f);
        EXPECT_NEAR(placed[i]->transform().position().z, zs[i], 1e-3f);
    }
    EXPECT_NEAR(placed[2]->transform().euler_angles().y, 90, 0.5f);

    // Over many loads both templates come up.
    std::set<std::string> names;
    // Each run makes three picks. If both templates are equally likely, the chance that all 30
    // picks agree is 2 * 0.5^30, about 2 in a billion.
    for (int run = 0; run < 10; ++run) {
        set_up({{GC::currentLevelpref, 1}});
        for (auto* p : civilians()) names.insert(p->name());
    }
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(LevelViewModel, ALevelInstanceMayReplaceItsPrefabsCivilianTemplates) {
    // Fewer and more templates than the level prefab lists, with the spawn points from level 1.
    const eng::Json one{"Civilians/Jogger"}, three{"Civilians/Jogger", "Civilians/Jogger", "Civilians/Jogger"};
    for (const eng::Json& templates : {one, three}) {
        load_edited(
            [&templates](eng::Json& doc) {
                entry(doc, {"Levels",
                            "Level_1"})["overrides"][""]["components"]["Vexo_Level_View_Model_Handler"]["civilians"] =
                    templates;
            },
            {{GC::currentLevelpref, 1}});
        // A size of 1 or 3 shows that the override takes the place of the prefab's list and is not
        // merged into it. The walkers still number three, as their count follows the spawn points.
        EXPECT_EQ(level().civilians.size(), templates.size());
        auto placed = civilians();
        ASSERT_EQ(placed.size(), 3u);
        for (auto* p : placed) EXPECT_EQ(p->name(), "Jogger(Clone)");
    }
}

TEST_F(LevelViewModel, ALevelWithoutSpawnPointsHasNoCivilians) {
    set_up({{GC::currentLevelpref, 3}});
    EXPECT_TRUE(civilians().empty());
}

TEST_F(LevelViewModel, SpawnPointsWithoutTemplatesPlaceNothingAndSayWhy) {
    set_up();
    auto* lvl = eng::GameObject::create("Bare level");
    // Inactive while it is being wired, so the component does not set itself up before its spawn
    // points are in place; set_active(true) then starts it, with no frame needed.
    lvl->set_active(false);
    auto* vm = lvl->add_component<Vexo_Level_View_Model_Handler>();
    vm->civilianspawnPoints = {eng::GameObject::create("Spot", lvl)};
    // The loaded level may have walkers of its own, so the count is compared before and after
    // rather than with zero.
    const auto before = civilians().size();
    lvl->set_active(true);
    EXPECT_EQ(civilians().size(), before);
    EXPECT_TRUE(eng::Log::contains("no civilian templates"));
}

}  // namespace
