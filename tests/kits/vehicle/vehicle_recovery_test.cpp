// Back on the road: off the course, stuck against something, or overturned.
#include <cmath>

#include "engine/scene/road_mesh.hpp"
#include "kits/vehicle/vehicle_recovery.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

using eng::Vec3;

namespace {

struct Recovery : ride::VehicleTest {
    eng::GameObject* bike = nullptr;
    eng::VehicleController* vc = nullptr;
    eng::VehicleRecovery* rec = nullptr;
    void SetUp() override {
        // A 12 m road along +z (the road mesh the recovery reads) on a wide field.
        ride::straight_road(1000, 6);
        auto* road = eng::GameObject::create("RoadLook")->add_component<eng::RoadMesh>();
        road->points = {{0, 0, -20}, {0, 0, 1000}};
        road->width = 12;
        eng::GameObject* field = eng::GameObject::create("Field");
        field->transform().set_position({0, -0.8f, 500});
        field->add_component<eng::BoxCollider>()->size = {400, 1, 1100};
        bike = ride::make_bike("Bike", {0, 0.3f, 0});
        vc = &controller(bike);
        rec = bike->add_component<eng::VehicleRecovery>();
        seconds(0.5);
    }
    bool on_road_facing_along() const {
        Vec3 p = bike->transform().position(), f = bike->transform().forward();
        return std::fabs(p.x) <= 2.5f && std::fabs(p.y) < 0.3f && f.z > 0.99f;
    }
};

TEST_F(Recovery, PutsABikeThatLeftTheCourseBackOnTheRoadFacingAlong) {
    bike->transform().set_position({40, 0, 100});
    bike->transform().set_rotation(eng::Quat::euler(0, 90, 0));
    vc->reset_vehicle();  // the reset itself lands it on the road
    EXPECT_TRUE(on_road_facing_along());

    // Ride off onto the field and keep going.
    bike->transform().set_position({25, -0.25f, 100});
    vc->throttle = 1;
    seconds(1.5);
    EXPECT_TRUE(rec->off_road);
    EXPECT_TRUE(rec->off_course);
    EXPECT_TRUE(vc->off_road);
    EXPECT_LT(vc->speed, vc->off_road_max_speed) << "grass holds the bike back";
    EXPECT_EQ(rec->recoveries, 0);
    seconds(2);
    EXPECT_EQ(rec->recoveries, 1);
    EXPECT_EQ(rec->last_reason, "off course");
    EXPECT_TRUE(on_road_facing_along());
}

TEST_F(Recovery, RightsAnOverturnedBike) {
    bike->transform().set_position({1, 1.8f, 50});
    bike->transform().set_rotation(eng::Quat::euler(0, 30, 180));
    seconds(0.2);
    ASSERT_TRUE(vc->overturned());
    seconds(1.5);
    EXPECT_EQ(rec->last_reason, "overturned");
    EXPECT_FALSE(vc->overturned());
    EXPECT_TRUE(on_road_facing_along());
}

TEST_F(Recovery, FreesABikeWedgedAgainstAParkedCar) {
    // A heavy car parked across the lane, the bike nose to its side at full throttle.
    eng::GameObject* car = eng::GameObject::create("Car");
    car->transform().set_position({0, 0, 20});
    car->add_component<eng::Rigidbody>()->mass = 6000;
    auto* box = car->add_component<eng::BoxCollider>();
    box->size = {12, 2, 3};
    box->center = {0, 1, 0};
    car->add_component<eng::VehicleController>()->can_drive = false;
    vc->throttle = 1;
    seconds(8);
    EXPECT_EQ(rec->last_reason, "stuck");
    EXPECT_GT(bike->transform().position().z, 22) << "put down past the car, where the road is free";
    EXPECT_TRUE(on_road_facing_along());
    const float z = bike->transform().position().z;
    seconds(2);
    EXPECT_GT(bike->transform().position().z, z + 10) << "free to ride on";

    // After a crash the game takes the controls away and hands them back: a bike
    // still against the car is freed at once, not after seconds of revving.
    car->transform().set_position({0, 0, bike->transform().position().z + 3.5f});
    seconds(0.5);
    vc->can_drive = false;
    seconds(1);
    vc->can_drive = true;
    seconds(0.1);
    EXPECT_EQ(rec->last_reason, "blocked");
    EXPECT_EQ(rec->recoveries, 2);
    EXPECT_TRUE(on_road_facing_along());
}

TEST_F(Recovery, LeavesAVehicleAloneWhileItMayNotDrive) {
    bike->transform().set_position({40, 0, 100});
    vc->can_drive = false;
    seconds(5);
    EXPECT_EQ(rec->recoveries, 0);
    vc->can_drive = true;
    vc->body()->set_kinematic(true);
    seconds(5);
    EXPECT_EQ(rec->recoveries, 0);
}

}  // namespace
