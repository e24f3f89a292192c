/*
 * Rides a bike along a waypoint road under eng::VehicleAI and checks where it goes, how fast, and
 * when it brakes or hands back control. Tests take road and bike from the fixture, attach the
 * driver with enable_on, then step the runtime in 1/60 s frames and read the transform, controller
 * and driver state. Loops that wait for the driver also stop at a cap on simulated time, so a bike
 * that gets nowhere cannot hang the run.
 */
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collision.hpp"
#include "kits/vehicle/driving_controls.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/waypoint_path.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

using eng::Vec3;

namespace {

// Counts contacts that begin with a body; the road is a bare collider without a Rigidbody, so
// riding on it adds nothing.
struct HitCounter : eng::Component {
    int hits = 0;
    void on_collision_enter(const eng::Collision& c) override {
        if (c.rigidbody) ++hits;
    }
};

struct AiDriver : ride::VehicleTest {
    // Several bends of both hands, a hairpin among them: about 900 m.
    ride::Road course() {
        ride::Turtle t;
        t.straight(80);
        t.turn(90, 40);
        t.straight(60);
        t.turn(-90, 30);
        t.straight(50);
        t.turn(-60, 60);
        t.turn(150, 25);
        t.straight(80);
        t.turn(-45, 50);
        // The turns so far sum to 90 - 90 - 60 + 150 - 45 = 45 degrees, so this last straight runs
        // diagonally, halfway between +z and +x.
        t.straight(120);
        // The surface goes on 150 m past the last waypoint while road.points ends at it, which
        // leaves the bike ground to stop on after the finish.
        return ride::make_road(t.points, 6, 150);
    }
};

TEST_F(AiDriver, FinishesACourseOfSeveralBendsInSensibleTimeWithoutLeavingTheRoad) {
    ride::Road road = course();
    eng::WaypointPath line;
    line.build(road.points);
    auto* bike = ride::make_bike("Opponent", {0, 0.05f, 0});
    auto& vc = controller(bike);
    vc.max_speed = 130;
    vc.engine_torque = 3500;
    auto* ai = eng::VehicleAI::enable_on(*bike, road.path);

    float worst_lateral = 0, top = 0;
    double time = 0;
    while (!ai->finished && time < 150) {
        rt.frame(dt);
        time += dt;
        Vec3 p = bike->transform().position();
        worst_lateral = std::max(worst_lateral, std::fabs(line.project(p).lateral));
        top = std::max(top, vc.speed);
        // The road lies at y = 0 with no ground beside it, so half a metre below means the bike
        // went over the edge.
        ASSERT_GT(p.y, -0.5f) << "fell off the road at t=" << time;
        ASSERT_FALSE(vc.overturned());
    }
    ASSERT_TRUE(ai->finished) << "progress " << ai->progress << " of " << line.length();
    EXPECT_LT(worst_lateral, 4.5f) << "stays on the 12 m road";
    double average_kmh = line.length() / time * 3.6;
    EXPECT_GT(average_kmh, 45) << "took " << time << " s";
    EXPECT_LE(top, 130.05f);
    EXPECT_GT(top, 100) << "uses the straights";
    seconds(5);
    EXPECT_LT(vc.speed, 1) << "stops once finished";
}

TEST_F(AiDriver, CarefulDriverTakesLonger) {
    std::vector<double> times;
    for (float care : {0.0f, 1.0f}) {
        eng::Runtime run;
        ride::Road road = course();
        auto* bike = ride::make_bike("Bike", {0, 0.05f, 0});
        controller(bike).max_speed = 150;
        controller(bike).engine_torque = 3700;
        auto* ai = eng::VehicleAI::enable_on(*bike, road.path);
        // The only setting that differs between the two passes; 0 must come first, because
        // times[0] is compared as the quicker run.
        ai->carefulness = care;
        double t = 0;
        while (!ai->finished && t < 150) run.frame(dt), t += dt;
        times.push_back(t);
    }
    EXPECT_LT(times[0] + 3, times[1]);
}

TEST_F(AiDriver, WaitsForLeaveToDrive) {
    ride::Road road = course();
    auto* bike = ride::make_bike("Bike", {0, 0.05f, 0});
    controller(bike).can_drive = false;
    eng::VehicleAI::enable_on(*bike, road.path);
    seconds(3);
    EXPECT_LT(bike->transform().position().z, 0.5f);
    controller(bike).can_drive = true;
    seconds(3);
    EXPECT_GT(bike->transform().position().z, 10);
}

TEST_F(AiDriver, SteersRoundABodyInItsLaneAndGoesBackToIt) {
    ride::Road road = ride::straight_road(800, 6);
    auto* stalled = eng::GameObject::create("TRAFFIC_001 Body");
    stalled->transform().set_position({0, 0, 200});
    stalled->add_component<eng::Rigidbody>()->mass = 1500;
    auto* box = stalled->add_component<eng::BoxCollider>();
    // The sides stand at x = -1 and 1 and the bike's box is 0.5 wide, so the bike's centre must
    // pass beyond 1.25 to clear it; the 1.8 below asks for about half a metre more.
    box->size = {2, 1.5f, 4.5f};
    box->center = {0, 0.75f, 0};

    auto* bike = ride::make_bike("Bike", {0, 0.05f, 0});
    auto* hits = bike->add_component<HitCounter>();
    auto* ai = eng::VehicleAI::enable_on(*bike, road.path);
    float widest = 0;
    while (bike->transform().position().z < 260 && eng::Time::time() < 60) {
        rt.frame(dt);
        // Sampled only alongside the body, which spans z 197.75 to 202.25, so a swerve elsewhere
        // does not count.
        if (std::fabs(bike->transform().position().z - 200) < 3)
            widest = std::max(widest, std::fabs(bike->transform().position().x));
    }
    EXPECT_EQ(hits->hits, 0);
    EXPECT_GT(widest, 1.8f) << "passed beside it";
    seconds(6);
    EXPECT_NEAR(bike->transform().position().x, 0, 0.6f) << "back on its line";
    EXPECT_FALSE(ai->finished);
}

TEST_F(AiDriver, EnableOnTakesOverFromTheControlsAndDisableHandsBack) {
    ride::Road road = ride::straight_road(800);
    auto* bike = ride::make_bike("Player", {0, 0.05f, 0});
    auto* pad = eng::GameObject::create("Controls")->add_component<eng::DrivingControls>();
    pad->drive(0, 0);  // the script holds the bike still
    seconds(1);
    eng::VehicleAI::enable_on(*bike, road.path);
    seconds(4);
    EXPECT_GT(controller(bike).speed, 40) << "the driver rides, the controls keep off";
    eng::VehicleAI::disable_on(*bike);
    seconds(0.1);
    EXPECT_EQ(controller(bike).throttle, 0);
    // Disabling leaves the component on the bike, so it can still be fetched here.
    EXPECT_FALSE(bike->get_component<eng::VehicleAI>()->enabled());
}

TEST_F(AiDriver, WithoutAPathItBrakesAndSaysSo) {
    auto* bike = ride::make_bike("Bike", {0, 0.05f, 0});
    eng::VehicleAI::enable_on(*bike, nullptr);
    seconds(1);
    EXPECT_EQ(controller(bike).brake, 1);
    EXPECT_TRUE(eng::Log::contains("no path to follow"));
}

}  // namespace
