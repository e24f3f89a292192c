// The gameplay scene's levels and bikes keep the conventions the gameplay code
// relies on: level N is child N, each level's course carries its checkpoints,
// finish, fail zones and barriers where riders meet them, the road's collider
// lies under the road that is drawn, and the six bikes come in the garage's order.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "engine/scene/road_mesh.hpp"
#include "game/gameplay/CharacterControllerBikeScript.hpp"
#include "game/gameplay/Distance_Calculate_Script.hpp"
#include "game/gameplay/Distance_Covered_Script.hpp"
#include "game/gameplay/Enemy_Hit_Script.hpp"
#include "game/gameplay/Game_Finish_Line_Script.hpp"
#include "game/gameplay/Game_Level_fail_Triger.hpp"
#include "game/gameplay/Turn_Cameras_Script.hpp"
#include "game/gameplay/Vexo_Player_Hit_Script.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "kits/vehicle/waypoint_path.hpp"
#include "tests/game/scene/main_scene_fixture.hpp"

using test::MainSceneTest;

namespace {

constexpr float road_half_width = 6;  // 12 m of asphalt
constexpr int level_count = 12;

// Whether world point p lies inside the collider's box.
bool inside(const eng::BoxCollider& box, eng::Vec3 p) {
    const eng::Transform& t = box.transform();
    eng::Vec3 local = t.inverse_transform_point(p) - box.center;
    eng::Vec3 half = box.size * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

struct Course {
    eng::WaypointPath line;
    explicit Course(const eng::GameObject& path) { line.build(path); }
    eng::WaypointPath::Projection at(eng::Vec3 p) const { return line.project(p); }
};

}  // namespace

TEST_F(MainSceneTest, LevelNIsChildNAndEachCourseCarriesItsCheckpointsFinishAndFailZones) {
    load_level(1);
    load_every_level();
    eng::GameObject* levels = gsh()->totalLevels_Parent.get();
    ASSERT_GE(levels->child_count(), level_count + 1);
    EXPECT_EQ(levels->child(0)->get_component<Vexo_Level_View_Model_Handler>(), nullptr);
    ASSERT_GE(int(gsh()->timeAllow.size()), level_count);
    int hurdle_levels = 0, turn_zones = 0;
    for (int n = 1; n <= level_count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        eng::GameObject* lv = levels->child(n);
        auto* vm = lv->get_component<Vexo_Level_View_Model_Handler>();
        ASSERT_NE(vm, nullptr);
        EXPECT_EQ(lv->name(), "Level_" + std::to_string(n));
        EXPECT_GT(gsh()->timeAllow[n - 1], 0);
        ASSERT_TRUE(vm->path);
        ASSERT_GE(vm->path->child_count(), 2);
        Course course(*vm->path);
        const float length = course.line.length();

        // Both riders start side by side on the road, at the start of the path.
        for (auto& spot : {vm->spawnPos, vm->spawnPos_opponent}) {
            auto p = course.at(spot->transform().position());
            EXPECT_LT(p.s, 15.0f);
            EXPECT_LT(std::fabs(p.lateral), 2.0f);
        }
        EXPECT_GT(eng::distance(vm->spawnPos->transform().position(), vm->spawnPos_opponent->transform().position()),
                  2.0f);

        // The opponent follows this level's path and carries the health bar it loses.
        auto* ai = vm->opponentPlayer->get_component<eng::VehicleAI>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->path.get(), vm->path.get());
        auto* hit = vm->opponentPlayer->get_component<Enemy_Hit_Script>();
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->health.get(), vm->opponentPlayer_health.get());

        // Ten checkpoints, a tenth of the course apart, in order along it.
        auto checkpoints = all_components<Distance_Calculate_Script>(*lv);
        ASSERT_EQ(checkpoints.size(), 10u);
        std::sort(checkpoints.begin(), checkpoints.end(),
                  [](auto* a, auto* b) { return a->percentage_complete < b->percentage_complete; });
        auto finish = all_components<Game_Finish_Line_Script>(*lv);
        ASSERT_EQ(finish.size(), 1u);
        const float finish_s = course.at(finish[0]->transform().position()).s;
        EXPECT_NEAR(finish_s, length, 15.0f);  // the path runs on just past it
        for (int k = 0; k < 10; ++k) {
            EXPECT_NEAR(checkpoints[k]->percentage_complete, 0.1f * float(k + 1), 1e-5f);
            float s = course.at(checkpoints[k]->transform().position()).s;
            EXPECT_NEAR(s / finish_s, checkpoints[k]->percentage_complete, 0.02f);
            auto* box = checkpoints[k]->get_component<eng::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->is_trigger);
            EXPECT_GE(box->size.x, 2 * road_half_width);
        }

        // Fail zones catch falls but never touch the road the riders are on.
        auto zones = all_components<Game_Level_fail_Triger>(*lv);
        EXPECT_GE(zones.size(), 1u);
        for (auto* z : zones) {
            auto* box = z->get_component<eng::BoxCollider>();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->is_trigger);
            for (eng::Vec3 wp : course.line.points())
                for (float up : {0.5f, 2.0f})
                    ASSERT_FALSE(inside(*box, wp + eng::Vec3{0, up, 0})) << z->game_object().path();
        }

        // Camera zones sit on the course; barriers at the road's edge, clear of the riders' lane.
        for (auto* tz : all_components<Turn_Cameras_Script>(*lv)) {
            ++turn_zones;
            auto* box = tz->get_component<eng::BoxCollider>();
            ASSERT_NE(box, nullptr);
            bool on_course = std::any_of(course.line.points().begin(), course.line.points().end(), [&](eng::Vec3 wp) {
                return inside(*box, wp + eng::Vec3{0, 1, 0});
            });
            EXPECT_TRUE(on_course) << tz->game_object().path();
        }
        int hurdles = 0;
        for (eng::GameObject* o : all_objects(lv))
            if (o->compare_tag("hurdle")) {
                ++hurdles;
                EXPECT_NE(o->get_component<eng::Collider>(), nullptr);
                auto* body = o->get_component<eng::Rigidbody>();
                ASSERT_NE(body, nullptr);
                EXPECT_TRUE(body->is_kinematic);
                float lateral = std::fabs(course.at(o->transform().position()).lateral);
                EXPECT_GT(lateral, 2.5f) << o->path();
                EXPECT_LT(lateral, road_half_width) << o->path();
            }
        if (hurdles) ++hurdle_levels;

        // Civilians wait beside the road near the finish.
        ASSERT_FALSE(vm->civilianspawnPoints.empty());
        ASSERT_FALSE(vm->civilians.empty());
        for (auto& spot : vm->civilianspawnPoints) {
            auto p = course.at(spot->transform().position());
            EXPECT_GT(std::fabs(p.lateral), road_half_width + 1);
            EXPECT_LT(std::fabs(p.s - finish_s), 60.0f);
        }
    }
    EXPECT_GE(hurdle_levels, level_count / 2);
    EXPECT_GT(turn_zones, level_count);
}

TEST_F(MainSceneTest, EachRoadsColliderLiesUnderTheRoadThatIsDrawn) {
    load_level(1);
    load_every_level();
    // Every level at once: only their shapes matter here.
    eng::GameObject* levels = gsh()->totalLevels_Parent.get();
    for (int n = 1; n < levels->child_count(); ++n) levels->child(n)->set_active(true);
    rt.frame(dt);
    for (int n = 1; n <= level_count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        auto roads = all_components<eng::RoadMesh>(*levels->child(n));
        ASSERT_EQ(roads.size(), 1u);
        eng::MeshCollider* ground = roads[0]->get_component<eng::MeshCollider>();
        ASSERT_NE(ground, nullptr);
        std::vector<eng::RoadPoint> road = roads[0]->world_path();
        ASSERT_GT(road.size(), 100u);
        int misses = 0;
        // Not at the very ends, where a ray would graze the collider's edge.
        for (std::size_t i = 1; i + 1 < road.size(); i += 7)
            for (float across : {-0.9f, 0.0f, 0.9f}) {
                eng::Vec3 top =
                    road[i].position + road[i].right * (across * roads[0]->width * 0.5f) + eng::Vec3{0, 3, 0};
                eng::RaycastHit hit;
                bool found = eng::PhysicsWorld::get().raycast(top, {0, -1, 0}, 6, hit);
                if (!found || hit.collider != ground || std::fabs(hit.distance - 3) > 0.15f) {
                    ++misses;
                    ADD_FAILURE() << "at " << road[i].distance << " m, " << across << ": "
                                  << (found ? hit.collider->game_object().path() + " at " + std::to_string(hit.distance)
                                            : std::string("nothing"));
                }
            }
        EXPECT_EQ(misses, 0);
    }
}

TEST_F(MainSceneTest, SixBikesInTheGaragesOrderEachWithRiderDamageAndWreck) {
    load_level(1);
    ASSERT_EQ(gsh()->VehicleNo.size(), 6u);
    float last_speed = 0;
    std::vector<int> looks;
    for (auto& bike : gsh()->VehicleNo) {
        SCOPED_TRACE(bike->path());
        EXPECT_TRUE(bike->compare_tag("Player"));
        auto* rider = bike->get_component<CharacterControllerBikeScript>();
        ASSERT_NE(rider, nullptr);
        EXPECT_TRUE(rider->CharAnim);
        auto* hit = bike->get_component<Vexo_Player_Hit_Script>();
        ASSERT_NE(hit, nullptr);
        EXPECT_GT(hit->damageRate, 0);
        EXPECT_LT(hit->damageRate, 1);
        ASSERT_GT(bike->child_count(), Vexo_Player_Hit_Script::wreck_effect_child);
        eng::GameObject* wreck = bike->child(Vexo_Player_Hit_Script::wreck_effect_child);
        EXPECT_EQ(wreck->name(), "WreckEffect");
        EXPECT_FALSE(wreck->active_self());
        // Dearer bikes are no slower.
        auto* vc = bike->get_component<eng::VehicleController>();
        EXPECT_GE(vc->max_speed, last_speed);
        last_speed = vc->max_speed;
        looks.push_back(bike->get_component_in_children<eng::MeshRenderer>(true)->variant);
        // The progress record sits two levels above every collider tagged "Player".
        for (auto* c : all_components<eng::Collider>(*bike)) {
            if (c->game_object().compare_tag("Player")) {
                EXPECT_EQ(c->game_object().parent()->parent(), bike.get());
            }
        }
        EXPECT_NE(bike->get_component<Distance_Covered_Script>(), nullptr);
    }
    std::sort(looks.begin(), looks.end());
    EXPECT_EQ(std::unique(looks.begin(), looks.end()), looks.end()) << "each bike looks different";
}
