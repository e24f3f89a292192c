/*
 * Drives the vehicle controller directly through throttle, brake and steer inputs and checks
 * speed, grip on the ground, lean, reset, damage and loading from scene data. SetUp drops a bike
 * onto a straight road and lets it settle, so every test starts from rest with the controller in
 * vc. Inputs stay as they were last set, across frames and helper calls, so a test that needs a
 * standing start has to clear the throttle itself.
 */
#include <cmath>

#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

using eng::Vec3;

namespace {

struct BikeController : ride::VehicleTest {
    eng::GameObject* bike = nullptr;
    eng::VehicleController* vc = nullptr;
    ride::Road road;
    void SetUp() override {
        road = ride::straight_road();
        bike = ride::make_bike("Bike", {0, 0.3f, 0});
        vc = &controller(bike);
        seconds(1);  // settle on the suspension
    }
    // Seconds of full throttle until the speed reaches `kmh` (or -1 within 60 s).
    double time_to(float kmh) {
        // The throttle is left at full when this returns. The coasting and leaning tests build on
        // that, while the torque test has to release it between runs.
        vc->throttle = 1;
        for (int i = 0; i < 3600; ++i) {
            rt.frame(dt);
            // The frame just run counts too, so reaching the speed at i = 59 gives 60 frames, or 1
            // s.
            if (vc->speed >= kmh) return (i + 1) * dt;
        }
        return -1;
    }
};

TEST_F(BikeController, SettlesOnItsSuspensionWithoutTouchingTheRoad) {
    EXPECT_TRUE(vc->grounded());
    EXPECT_EQ(vc->grounded_wheels(), 2);
    EXPECT_NEAR(bike->transform().position().y, 0, 0.1f);
    EXPECT_LT(vc->speed, 0.5f);
    EXPECT_FALSE(vc->overturned());
}

struct TopSpeedCase {
    float max_speed, torque;
};

TEST_F(BikeController, ReachesAndHoldsTopSpeedWithoutExceedingIt) {
    for (TopSpeedCase c : {TopSpeedCase{100, 3100}, {130, 3500}, {150, 3700}}) {
        bike->transform().set_position({0, 0.05f, 0});
        bike->transform().set_rotation({});
        vc->reset_vehicle();
        vc->max_speed = c.max_speed;
        vc->engine_torque = c.torque;
        // Waits for 99 % of the limit, not the limit itself, which the speed may only creep
        // towards. For 100 km/h the bike must reach 99 and then stay between 98 and 100.05 for 300
        // frames, or 5 s.
        ASSERT_GT(time_to(c.max_speed * 0.99f), 0) << c.max_speed;
        float lowest = 1e9f, highest = 0;
        for (int i = 0; i < 300; ++i) {
            rt.frame(dt);
            lowest = std::min(lowest, vc->speed);
            highest = std::max(highest, vc->speed);
        }
        EXPECT_LE(highest, c.max_speed + 0.05f) << c.max_speed;
        EXPECT_GE(lowest, c.max_speed * 0.98f) << c.max_speed;
        EXPECT_NEAR(bike->transform().position().x, 0, 0.5f) << "runs straight";
    }
}

TEST_F(BikeController, MoreTorqueReachesTheSameSpeedSooner) {
    vc->max_speed = 150;
    std::vector<double> times;
    for (float torque : {3100.0f, 3500.0f, 3700.0f}) {
        bike->transform().set_position({0, 0.05f, 0});
        vc->reset_vehicle();
        // The previous time_to left the throttle open; without this release and pause the next run
        // would not begin from a standstill.
        vc->throttle = 0;
        seconds(0.5);
        vc->engine_torque = torque;
        times.push_back(time_to(100));
    }
    // Checking the last time is enough to rule out -1 in all three: the comparisons below need the
    // other two to be larger still.
    ASSERT_GT(times[2], 0);
    EXPECT_GT(times[0], times[1] + 0.1);
    EXPECT_GT(times[1], times[2] + 0.05);
}

TEST_F(BikeController, WithoutLeaveToDriveInputsAreIgnoredAndItCoastsToAStop) {
    ASSERT_GT(time_to(60), 0);
    vc->can_drive = false;
    vc->throttle = 1;
    vc->steer = 1;
    float last = vc->speed;
    Vec3 heading = bike->transform().forward();
    for (int i = 0; i < 60 * 20; ++i) {
        rt.frame(dt);
        // Each frame is compared with the one before, so even a brief push from the ignored
        // throttle fails; 0.01 absorbs small jitter.
        ASSERT_LE(vc->speed, last + 0.01f) << "never speeds up";
        last = vc->speed;
    }
    EXPECT_LT(vc->speed, 0.1f);
    EXPECT_GT(dot(bike->transform().forward(), heading), 0.999f) << "steering ignored";
    vc->can_drive = true;
    // The throttle is still at 1 from before, so giving back can_drive alone must set the bike
    // moving.
    seconds(1);
    EXPECT_GT(vc->speed, 10);
}

TEST_F(BikeController, LeansIntoTurnsButStaysUpright) {
    auto* field = eng::GameObject::create("Field");
    field->transform().set_position({0, -0.5f, 0});
    // The top of this box is at y = 0, level with the road. A bike turning at 70 km/h soon leaves
    // the 12 m strip and would otherwise fall.
    field->add_component<eng::BoxCollider>()->size = {2000, 1, 2000};
    ASSERT_GT(time_to(70), 0);
    for (float steer : {1.0f, -1.0f}) {
        vc->steer = steer;
        float yaw_before = bike->transform().euler_angles().y;
        float min_up = 1;
        for (int i = 0; i < 120; ++i) {
            rt.frame(dt);
            min_up = std::min(min_up, dot(bike->transform().up(), Vec3::up()));
        }
        EXPECT_GT(min_up, 0.99f) << "the body itself stays upright";
        // Multiplying by steer lets one check serve both sides: a lean of -20 with steer -1 gives
        // 20.
        EXPECT_GT(vc->lean_angle() * steer, 15) << "leans into the turn";
        EXPECT_LE(std::fabs(vc->lean_angle()), vc->max_lean_angle + 0.01f);
        // Wraps the difference into -180 to 180, so a yaw going from 10 to 350 counts as -20 and
        // not 340.
        float turned = std::remainder(bike->transform().euler_angles().y - yaw_before, 360.0f);
        EXPECT_GT(turned * steer, 30) << "turned towards the steer";
        EXPECT_TRUE(vc->grounded());
    }
}

TEST_F(BikeController, ResetRightsAnOverturnedBikeFacingAlongTheRoad) {
    vc->road_path = road.path;
    bike->transform().set_position({1, 1.5f, 40});
    // Upside down and turned 120 degrees from the road, so the reset has to correct both the roll
    // and the heading.
    bike->transform().set_rotation(eng::Quat::euler(10, 120, 180));
    seconds(2);
    ASSERT_TRUE(vc->overturned());
    vc->reset_vehicle();
    seconds(1);
    EXPECT_FALSE(vc->overturned());
    EXPECT_GT(dot(bike->transform().up(), Vec3::up()), 0.99f);
    EXPECT_GT(dot(bike->transform().forward(), Vec3::forward()), 0.99f) << "faces along the road";
    EXPECT_NEAR(bike->transform().position().z, 40, 2);
    EXPECT_TRUE(vc->grounded());
    EXPECT_LT(vc->speed, 0.5f);
}

TEST_F(BikeController, MakingTheBodyKinematicStopsTheBikeDead) {
    ASSERT_GT(time_to(80), 0);
    auto* rb = bike->get_component<eng::Rigidbody>();
    rb->set_kinematic(true);
    rt.frame(dt);
    Vec3 held = bike->transform().position();
    seconds(1);
    EXPECT_EQ(bike->transform().position(), held);
    EXPECT_EQ(vc->speed, 0);
}

TEST_F(BikeController, CollisionsDamageOnlyWhenSimulated) {
    auto* wall = eng::GameObject::create("Wall");
    wall->transform().set_position({0, 1, 80});
    wall->add_component<eng::BoxCollider>()->size = {10, 2, 1};
    vc->simulate_damage = false;
    vc->throttle = 1;
    seconds(6);
    EXPECT_EQ(vc->damage, 0);
    // The same run at the wall with damage switched on. It also shows that the first run's zero
    // came from the switch and not from a bike that never hit hard enough.
    bike->transform().set_position({0, 0.05f, 0});
    vc->reset_vehicle();
    vc->simulate_damage = true;
    vc->throttle = 1;
    seconds(6);
    EXPECT_GT(vc->damage, 0);
}

TEST_F(BikeController, SceneFilesSetEveryRegisteredField) {
    const eng::TypeInfo* type = eng::Registry::instance().find("VehicleController");
    ASSERT_NE(type, nullptr);
    for (const char* f :
         {"speed", "max_speed", "engine_torque", "can_drive", "simulate_damage", "throttle", "brake", "steer"})
        EXPECT_NE(type->field(f), nullptr) << f;
    auto doc = eng::Json::parse(R"({"objects": [{"name": "Opponent", "tag": "Enemy", "position": [3, 0.1, 5],
        "components": [
          {"type": "Rigidbody", "mass": 180},
          {"type": "BoxCollider", "size": [0.5, 0.9, 2], "center": [0, 0.85, 0]},
          {"type": "VehicleController", "max_speed": 150, "engine_torque": 3700, "can_drive": false,
           "simulate_damage": true}]}]})");
    // The loader captures doc by reference, so doc must outlive the load; here the scene is loaded
    // while doc is still in scope.
    rt.set_build_list({{"fixture", "",
                        [&doc](eng::Scene& s, std::string& e) { return eng::load_scene_json(doc, "fixture", s, e); }}});
    ASSERT_TRUE(rt.load_scene_now(0));
    auto* opp = eng::GameObject::find("Opponent");
    ASSERT_NE(opp, nullptr);
    auto& ovc = controller(opp);
    EXPECT_EQ(ovc.max_speed, 150);
    EXPECT_EQ(ovc.engine_torque, 3700);
    EXPECT_FALSE(ovc.can_drive);
    EXPECT_TRUE(ovc.simulate_damage);
    // 180 differs from the 200 that make_bike sets, so this value can only have come from the
    // scene data.
    EXPECT_EQ(opp->get_component<eng::Rigidbody>()->mass, 180);
}

}  // namespace
