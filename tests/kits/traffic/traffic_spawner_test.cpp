/*
 * Runs a traffic spawner frame by frame around a player's bike and checks how many cars it keeps,
 * where they appear and are taken away, and how they hold their lanes, follow one another, get
 * round a barrier and behave once hit. The fixture joins a straight road, a bike and four lanes to
 * one spawner; a test then changes the fields it cares about. Settings take effect when frames
 * run, so the tests step the runtime before they read the list of cars. What a car is doing is
 * read from its traffic component, whose progress along the line, lane, speed and hit flag are
 * checked against its transform and body.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collision.hpp"
#include "engine/scene/camera.hpp"
#include "kits/traffic/traffic_car.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

using eng::Vec3;

namespace {

// Keeps what its object ran into as "tag/name", in the order the contacts began, so the first
// entry tells what was struck first.
struct Crashes : eng::Component {
    std::vector<std::string> with;
    void on_collision_enter(const eng::Collision& c) override {
        with.push_back(c.game_object->tag() + "/" + c.game_object->name());
    }
};

// The road runs along +z with its line at x = 0, which lets the tests read a car's place along the
// road from z and its lane from x. At 100 km/h a bike covers about 1110 m in 40 s, so the 4000 m
// are not used up.
struct TrafficSpawning : ride::VehicleTest {
    ride::Road road = ride::straight_road(4000, 7);
    eng::GameObject* bike = ride::make_bike("Player", {0, 0.05f, 0});
    eng::TrafficSpawner* spawner = nullptr;
    void SetUp() override {
        spawner = eng::GameObject::create("Traffic")->add_component<eng::TrafficSpawner>();
        spawner->path = road.path;
        spawner->player = bike;
        spawner->lanes = {-5.5f, -2.5f, 2.5f, 5.5f};  // clear of the bike on the path line
    }
    // Every pair of cars, and each car and the bike, apart.
    void expect_apart() {
        // Distances run from centre to centre. The inner loop starts at i + 1 so a car is not
        // compared with itself and a pair is measured once: seven cars make 21 pairs.
        auto cars = spawner->cars();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            Vec3 p = cars[i]->transform().position();
            EXPECT_GT(distance(p, bike->transform().position()), 2.5f);
            for (std::size_t j = i + 1; j < cars.size(); ++j)
                EXPECT_GT(distance(p, cars[j]->transform().position()), 3.0f);
        }
    }
};

// Both counts run on the same spawner, so the second round also shows that traffic already on the
// road grows from three cars to seven.
TEST_F(TrafficSpawning, HoldsThreeOrSevenCarsAroundARidingPlayer) {
    for (int n : {3, 7}) {
        spawner->set_car_count(n);
        controller(bike).throttle = 1;
        controller(bike).max_speed = 100;
        rt.frame(dt);
        for (int second = 0; second < 40; ++second) {
            seconds(1);
            ASSERT_EQ(spawner->active_cars(), n) << "at " << second << " s";
            float bike_z = bike->transform().position().z;
            for (eng::GameObject* car : spawner->cars()) {
                float z = car->transform().position().z;
                // The 5 m on either side allow for a car that has just crossed the limit and is
                // not yet taken away.
                EXPECT_GT(z, bike_z - spawner->despawn_behind - 5) << "left-behind cars are recycled";
                EXPECT_LT(z, bike_z + spawner->despawn_ahead + 5);
                EXPECT_EQ(car->tag(), "TrafficCar");
                auto& names = eng::TrafficSpawner::model_names();
                EXPECT_NE(std::find(names.begin(), names.end(), car->name()), names.end()) << car->name();
            }
            expect_apart();
        }
        // At 100 km/h the bike would cover about 1110 m in 40 s; 800 leaves room for it to get up
        // to speed.
        EXPECT_GT(bike->transform().position().z, 800) << "the cars kept up with a bike riding past them";
        // The bike jumps back to the start while the cars still stand round its old place, so in
        // the next round they must be inside the window round the new place by the first check,
        // about a second later.
        bike->transform().set_position({0, 0.05f, 0});
        controller(bike).reset_vehicle();
    }
}

TEST_F(TrafficSpawning, CarsKeepTheirLaneAndDirection) {
    spawner->set_car_count(7);
    seconds(8);
    for (eng::GameObject* car : spawner->cars()) {
        auto* tc = car->get_component<eng::TrafficCar>();
        // A car that was hit is no longer held to its lane, so only the ones still driving are
        // judged.
        if (tc->hit) continue;
        EXPECT_NEAR(car->transform().position().x, tc->lane, 0.6f) << car->name();
        // On this straight road forward().z is the cosine of the angle between car and road, and
        // its sign tells which way the car runs. Multiplied by the direction it is near 1 either
        // way: an oncoming car gives -1 * -1 = 1. A value of 0.98 allows about 11 degrees off.
        float heading = car->transform().forward().z;
        EXPECT_GT(heading * float(tc->direction), 0.98f) << "lanes left of the line run the other way";
        // At its cruising speed, or slower behind a slower car.
        float speed = tc->speed;
        EXPECT_LE(speed, tc->cruise_speed + 3);
        EXPECT_GT(speed, 15);
    }
}

TEST_F(TrafficSpawning, TheLargerOfTotalCarsAndAmountWinsAndChangesApply) {
    spawner->totalCars = 3;
    spawner->amount = 5;
    seconds(1);
    EXPECT_EQ(spawner->active_cars(), 5);
    // The amount of 5 was the larger before, so a count of 2 afterwards shows that the setter
    // overrules both fields and that surplus cars are taken off the road on the next frame.
    spawner->set_car_count(2);
    rt.frame(dt);
    EXPECT_EQ(spawner->active_cars(), 2);
    // A negative amount is reported in the log and leaves the count as it was.
    spawner->amount = -4;
    rt.frame(dt);
    EXPECT_EQ(spawner->car_count(), 2);
    EXPECT_TRUE(eng::Log::contains("negative car count"));
}

TEST_F(TrafficSpawning, NeverSpawnsWhereTheSpaceIsTaken) {
    spawner->lanes = {1.75f};
    spawner->start_behind = -80;  // the first cars too must go 80-110 m ahead
    spawner->spawn_ahead_min = 80;
    spawner->spawn_ahead_max = 110;
    spawner->set_car_count(1);
    auto* block = eng::GameObject::create("Block");
    block->transform().set_position({1.75f, 0, 95});
    auto* rb = block->add_component<eng::Rigidbody>();
    rb->is_kinematic = true;
    auto* box = block->add_component<eng::BoxCollider>();
    // Centred at z = 95 and 60 m long, the block covers z from 65 to 125, which is the whole 80 to
    // 110 m stretch with 15 m to spare at both ends, so no place in the lane is free.
    box->size = {3, 3, 60};
    box->center = {0, 1.5f, 0};
    seconds(2);
    EXPECT_EQ(spawner->active_cars(), 0);
    // Hiding the block takes its collider out of the way, and the spawner, which has kept trying,
    // fills the gap within a second.
    block->set_active(false);
    seconds(1);
    EXPECT_EQ(spawner->active_cars(), 1);
}

TEST_F(TrafficSpawning, AHitCarIsKnockedAsideAndCoastsToAStop) {
    spawner->lanes = {1.75f};
    // Equal limits leave nothing to chance: the car cruises at 40 km/h, so a bike nearing 150 is
    // sure to catch it.
    spawner->min_speed = spawner->max_speed = 40;
    spawner->start_behind = -60;
    spawner->spawn_ahead_min = 60;
    spawner->spawn_ahead_max = 70;
    spawner->wreck_clear_seconds = 30;  // it stays to be watched
    spawner->set_car_count(1);
    auto* crashes = bike->add_component<Crashes>();
    seconds(0.5);
    ASSERT_EQ(spawner->active_cars(), 1);
    eng::GameObject* car = spawner->cars()[0];
    auto* tc = car->get_component<eng::TrafficCar>();
    // Ride into it from behind at full speed.
    bike->transform().set_position({1.75f, 0.05f, car->transform().position().z - 40});
    controller(bike).max_speed = 150;
    controller(bike).engine_torque = 3700;
    controller(bike).throttle = 1;
    // Stops on the first frame the hit shows. The limit of 600 frames, 10 s, keeps a miss from
    // running on; closing 40 m at a difference of 110 km/h takes about 1.3 s once the bike is up
    // to speed.
    for (int i = 0; i < 600 && !tc->hit; ++i) rt.frame(dt);
    ASSERT_TRUE(tc->hit);
    ASSERT_FALSE(crashes->with.empty());
    EXPECT_EQ(crashes->with[0].substr(0, 11), "TrafficCar/");
    controller(bike).throttle = 0;
    controller(bike).brake = 1;
    // Together with the ride of 10 s at most this stays below the 30 s after which a wreck is
    // cleared, so the car must still be there to be measured.
    seconds(15);
    ASSERT_TRUE(car->active_self());
    EXPECT_LT(car->get_component<eng::VehicleController>()->speed, 1) << "no longer drives once hit";
}

TEST_F(TrafficSpawning, CopiesSceneTemplatesAndLeavesThemAlone) {
    // The template is hidden and has no traffic component of its own. The copies must come out
    // active, keep its name and mass, and be given what they need to drive.
    auto* tmpl = eng::GameObject::create("AMBULANCE Body");
    tmpl->set_active(false);
    tmpl->set_tag("TrafficCar");
    tmpl->add_component<eng::Rigidbody>()->mass = 2500;
    auto* box = tmpl->add_component<eng::BoxCollider>();
    box->size = {2.2f, 2.6f, 5.5f};
    // The box is 2.6 m high round a centre at 1.7 m, so its underside is 0.4 m above the ground.
    box->center = {0, 1.7f, 0};
    spawner->car_templates = {tmpl};
    spawner->set_car_count(4);
    seconds(2);
    ASSERT_EQ(spawner->active_cars(), 4);
    for (eng::GameObject* car : spawner->cars()) {
        EXPECT_EQ(car->name(), "AMBULANCE Body");
        EXPECT_EQ(car->get_component<eng::Rigidbody>()->mass, 2500);
        EXPECT_GT(car->get_component<eng::TrafficCar>()->speed, 20);
    }
    EXPECT_FALSE(tmpl->active_self());
}

TEST_F(TrafficSpawning, RefusesATemplateThatHoldsTheSpawnerItself) {
    // Copying such a template copies its spawner too, which copies again, without end.
    auto* group = eng::GameObject::create("Traffic Group");
    // Moving the spawner under the group gives the loop its two cases: a template that is the
    // spawner's own object, and one that holds it as a child.
    spawner->game_object().set_parent(group);
    for (eng::GameObject* own : {&spawner->game_object(), group}) {
        // Without an empty log the first case's message could be mistaken for the second's.
        eng::Log::clear();
        spawner->car_templates = {own};
        spawner->set_car_count(3);
        seconds(1);
        EXPECT_EQ(spawner->active_cars(), 0);
        EXPECT_EQ(spawner->game_object().child_count(), 0) << "nothing was copied";
        EXPECT_TRUE(eng::Log::contains("car template '" + own->path() + "' is the spawner's own object or holds it"));
    }
}

TEST_F(TrafficSpawning, WithoutPathOrPlayerItWaitsAndSaysSo) {
    spawner->path = nullptr;
    seconds(0.5);
    EXPECT_EQ(spawner->active_cars(), 0);
    EXPECT_TRUE(eng::Log::contains("needs a path"));
    spawner->path = road.path;
    spawner->player = nullptr;
    // With the field cleared the spawner looks for a player by tag, so the tag has to go too
    // before it can be said to have none.
    bike->set_tag("Untagged");
    seconds(0.5);
    EXPECT_TRUE(eng::Log::contains("no player"));
    bike->set_tag("Player");  // found by its tag
    seconds(0.5);
    // This test sets no count, so seven is what the spawner holds by default.
    EXPECT_EQ(spawner->active_cars(), 7);
}

}  // namespace

namespace {

TEST_F(TrafficSpawning, NewCarsAppearOutOfTheCamerasSightAndSomeBehindThePlayer) {
    // A chase camera behind the bike, looking along the road, clear to 340 m.
    eng::GameObject* eye = eng::GameObject::create("Eye", bike);
    eye->transform().set_local_position({0, 3, -6});
    auto* cam = eye->add_component<eng::Camera>();
    cam->far_clip = 400;
    spawner->set_car_count(7);
    controller(bike).throttle = 1;
    controller(bike).max_speed = 100;
    rt.frame(dt);  // the first fill may stand anywhere: the race is not shown yet
    // Taken after the first fill, so those cars do not count as having appeared.
    std::vector<eng::GameObject*> before = spawner->cars();
    int appeared = 0, behind = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        rt.frame(dt);
        const float cam_z = eye->transform().position().z;
        std::vector<eng::GameObject*> now = spawner->cars();
        for (eng::GameObject* car : now) {
            // A car is new if it was not in the list a frame ago. One taken away and placed again
            // within the same frame would still be in both lists and go uncounted.
            if (std::find(before.begin(), before.end(), car) != before.end()) continue;
            ++appeared;
            const float z = car->transform().position().z;
            if (z < cam_z) ++behind;
            // With a far clip of 400 m a new car has to be behind the camera or more than 0.85 *
            // 400 - 6 = 334 m in front of it.
            EXPECT_TRUE(z < cam_z || z - cam_z > 0.85f * cam->far_clip - 6) << "appeared " << z - cam_z << " m ahead";
        }
        before = now;
    }
    EXPECT_GT(appeared, 7) << "cars are recycled and placed again as the bike rides on";
    EXPECT_GT(behind, 0) << "some come up from behind, running the player's way";
}

}  // namespace

namespace {

TEST_F(TrafficSpawning, OncomingCarsSoundTheirPassingJustBeforeTheyMeetTheBike) {
    // A lane left of the line runs towards the bike, and at 2.5 m to the side the cars pass close
    // by without touching it.
    spawner->lanes = {-2.5f};
    spawner->set_car_count(3);
    controller(bike).throttle = 1;
    controller(bike).max_speed = 100;
    seconds(30);
    EXPECT_GT(spawner->passed, 3);
    EXPECT_GE(spawner->pass_sounds, spawner->passed - 1) << "every close meeting is heard";
    eng::NullAudioBackend* rec = eng::AudioMixer::get().recorder();
    ASSERT_NE(rec, nullptr);
    const auto clips = rec->clips_started();
    // The spawner's own counter is held against the clips the audio backend really started, so it
    // cannot rise without a sound.
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "car_pass"), spawner->pass_sounds);
}

}  // namespace

namespace {

TEST_F(TrafficSpawning, OnAHillyBendingRoadCarsRideTheirLaneKinematicallyAtTheirSpeed) {
    ride::Turtle t;
    t.straight(200);
    t.turn(90, 80);
    t.straight(150);
    t.turn(-120, 60);
    t.straight(400);
    // The height swings 8 m up and down, a full wave about every 79 points, so climbs, crests and
    // bends come together.
    for (std::size_t i = 0; i < t.points.size(); ++i) t.points[i].y = 8 * std::sin(float(i) * 0.08f);
    ride::Road hills = ride::make_road(t.points, 9);
    spawner->path = hills.path;
    spawner->lanes = {-4, 4};
    spawner->set_car_count(5);
    eng::WaypointPath line;
    line.build(t.points);
    seconds(1);
    for (int step = 0; step < 6; ++step) {
        seconds(0.5);
        for (eng::GameObject* car : spawner->cars()) {
            auto* tc = car->get_component<eng::TrafficCar>();
            auto* rb = car->get_component<eng::Rigidbody>();
            ASSERT_FALSE(tc->hit) << car->name();
            EXPECT_TRUE(rb->is_kinematic);
            const Vec3 p = car->transform().position();
            // The car's own progress tells the projection where to look, which also checks that
            // the progress agrees with where the car stands.
            auto on = line.project(p, tc->progress);
            EXPECT_NEAR(on.lateral, tc->lane, 0.15f) << car->name();
            EXPECT_NEAR(p.y, on.point.y, 0.12f) << "on the asphalt, not floating or sunk";
            // Its heading climbs and falls with the road.
            const Vec3 ahead = line.point_at(tc->progress + 2.0f * float(tc->direction));
            const Vec3 behind = line.point_at(tc->progress - 2.0f * float(tc->direction));
            EXPECT_NEAR(car->transform().forward().y, normalized(ahead - behind).y, 0.05f);
            // Its body reports the speed it drives at, for contacts and the riders' drivers
            // (its speed is along the line: a lane inside a bend is a little shorter).
            EXPECT_NEAR(length(rb->velocity) * 3.6f, tc->speed, tc->speed * 0.08f);
            EXPECT_EQ(controller(car).grounded_wheels(), 0) << "no suspension rays while it drives";
        }
    }
}

}  // namespace

namespace {

TEST_F(TrafficSpawning, AFastCarSettlesInBehindASlowOneInItsLane) {
    spawner->lanes = {4};
    spawner->start_behind = -40;  // both ahead of the standing bike
    spawner->spawn_ahead_min = 40;
    spawner->spawn_ahead_max = 120;
    spawner->set_car_count(2);
    rt.frame(dt);
    ASSERT_EQ(spawner->active_cars(), 2);
    auto* a = spawner->cars()[0]->get_component<eng::TrafficCar>();
    auto* b = spawner->cars()[1]->get_component<eng::TrafficCar>();
    // Cars in a lane right of the line run towards greater progress, so after the swap a is the
    // one in front.
    if (a->progress < b->progress) std::swap(a, b);
    a->cruise_speed = a->speed = 25;  // the slow one in front
    b->cruise_speed = 75;
    float closest = 1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        rt.frame(dt);
        // The gap between bumpers: the distance between the centres less half of each length. Two
        // 4 m cars whose centres are 10 m apart have 6 m between them.
        closest = std::min(closest, a->progress - b->progress - (a->size.z + b->size.z) * 0.5f);
    }
    // Kinematic cars pass through each other: only the bookkeeping keeps them apart.
    EXPECT_GT(closest, 2.0f);
    // The cars start at most 80 m apart and close at up to 50 km/h, or 13.9 m/s, so b catches up
    // in well under 20 s and has time to settle.
    EXPECT_NEAR(b->speed, 25, 3) << "it follows at the slow car's pace";
    EXPECT_FALSE(a->hit || b->hit);
}

}  // namespace

namespace {

TEST_F(TrafficSpawning, CarsEdgeRoundABarrierThatReachesIntoTheirLane) {
    // A roadside barrier 0.7 m wide, centred 3.3 m right of the line: 0.55 m into a 4 m lane.
    auto* barrier = eng::GameObject::create("Barrier");
    barrier->transform().set_position({3.3f, 0, 150});
    auto* rb = barrier->add_component<eng::Rigidbody>();
    rb->is_kinematic = true;
    auto* box = barrier->add_component<eng::BoxCollider>();
    box->size = {0.7f, 1, 1.8f};
    box->center = {0, 0.5f, 0};
    spawner->lanes = {4};
    spawner->start_behind = -60;
    spawner->spawn_ahead_min = 60;
    spawner->spawn_ahead_max = 80;
    spawner->set_car_count(1);
    rt.frame(dt);
    ASSERT_EQ(spawner->active_cars(), 1);
    eng::GameObject* car = spawner->cars()[0];
    const float half_width = car->get_component<eng::TrafficCar>()->size.x * 0.5f;
    const float half_length = car->get_component<eng::TrafficCar>()->size.z * 0.5f;
    bool passed = false;
    for (int i = 0; i < 60 * 15 && !passed; ++i) {
        rt.frame(dt);
        const Vec3 p = car->transform().position();
        // True while any part of the car is level with the barrier, whose half length is 0.9 m.
        if (std::fabs(p.z - 150) < half_length + 0.9f) {
            // The barrier's outer side is at 3.3 + 0.35 = 3.65 m, and the car's near side must
            // stay beyond it.
            EXPECT_GT(p.x - half_width, 3.65f) << "clear of the barrier at z " << p.z;
        }
        // Going on to z = 200 leaves the car nearly 50 m past the barrier in which to return to
        // the middle of its lane.
        passed = p.z > 200;
    }
    ASSERT_TRUE(passed);
    EXPECT_NEAR(car->transform().position().x, 4, 0.05f) << "back in its lane";
}

}  // namespace
