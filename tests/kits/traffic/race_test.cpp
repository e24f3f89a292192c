// The kits together: two computer riders lapping a circuit among seven cars.
#include <cmath>

#include "engine/physics/collision.hpp"
#include "kits/traffic/traffic_car.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

namespace {

// Sits on a rider and counts the collisions that begin, whatever the other body is, so a count of
// zero after the ride means no contact was ever reported to it.
struct Contacts : eng::Component {
    int count = 0;
    void on_collision_enter(const eng::Collision&) override { ++count; }
};

struct TrafficRace : ride::VehicleTest {};

TEST_F(TrafficRace, TwoRidersLapAmongTrafficWithoutTouchingAnything) {
    // Two 300 m straights joined by half turns of 60 m radius make a lap of about 600 + 2 * pi *
    // 60 = 977 m, so the 1200 m asked for below is more than one lap.
    ride::Turtle t;
    t.straight(300);
    t.turn(180, 60);
    t.straight(300);
    t.turn(180, 60);
    // A closed line joins its last point to the first by itself; a repeated start point would add
    // a piece of no length.
    t.points.pop_back();  // back at the start
    ride::Road road = ride::make_circuit(t.points, 9);
    eng::WaypointPath line;
    line.build(t.points, true);

    std::vector<eng::GameObject*> riders;
    std::vector<Contacts*> contacts;
    for (float x : {-2.0f, 2.0f}) {
        auto* b = ride::make_bike(x < 0 ? "Player" : "Opponent", {x, 0.05f, 5});
        controller(b).max_speed = 130;
        auto* ai = eng::VehicleAI::enable_on(*b, road.path);
        ai->loop = true;
        ai->road_half_width = 8;
        contacts.push_back(b->add_component<Contacts>());
        riders.push_back(b);
    }
    riders[1]->set_tag("Enemy");
    auto* traffic = eng::GameObject::create("Traffic")->add_component<eng::TrafficSpawner>();
    traffic->path = road.path;
    traffic->loop = true;
    traffic->player = riders[0];
    traffic->lanes = {-6.5f, 6.5f};
    traffic->set_car_count(7);

    float worst = 0, distance_ridden = 0;
    for (int f = 0; f < 60 * 60; ++f) {
        rt.frame(dt);
        for (auto* r : riders) {
            worst = std::max(worst, std::fabs(line.project(r->transform().position()).lateral));
            ASSERT_FALSE(controller(r).overturned());
        }
        // The speed is in km/h, so dividing by 3.6 gives metres per second: 1200 m in 60 s needs
        // an average of 72 km/h, well under the riders' 130.
        distance_ridden += controller(riders[0]).speed / 3.6f * float(dt);
        ASSERT_EQ(traffic->active_cars(), 7);
    }
    EXPECT_LT(worst, 8.0f) << "both stay on the 18 m road";
    EXPECT_GT(distance_ridden, 1200) << "over a lap in a minute";
    EXPECT_EQ(contacts[0]->count, 0);
    EXPECT_EQ(contacts[1]->count, 0);
    for (auto* car : traffic->cars()) EXPECT_FALSE(car->get_component<eng::TrafficCar>()->hit) << car->name();
}

}  // namespace
