/*
 * Checks which objects hear about a collision and what the report says. Scenes are put together
 * with the fixture's helpers, PhysicsLog components record the callbacks, and the tests compare
 * the records after the simulation has run. The later tests cover colliders on child objects, a
 * collision delivered by hand without any step, and a callback that changes the scene while it is
 * being called.
 */
#include "engine/physics/physics_testing.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using eng::Vec3;

namespace {

struct PhysicsContacts : test::PhysicsTest {};

TEST_F(PhysicsContacts, ContactStartCarriesTheOtherTagAndTheClosingSpeedOnBothSides) {
    auto* wall = object("Wall", {0, 1, 0});
    wall->set_tag("hurdle");
    box(wall, {1, 4, 4});
    auto* wall_log = log(wall, "wall");

    auto* bike = object("Bike", {-5, 1, 0});
    bike->set_tag("Player");
    auto* rb = body(bike, 200);
    rb->use_gravity = false;
    // The gap between the facing sides is 4 m (from x = -4.5 to -0.5), so at 12 m/s they meet
    // after a third of a second.
    rb->velocity = {12, 0, 0};
    box(bike, {1, 1, 1});
    auto* bike_log = log(bike, "bike");

    seconds(1);
    // An assert, since the lines below index the first element.
    ASSERT_EQ(bike_log->collisions.size(), 1u);
    const eng::Collision& c = bike_log->collisions[0];
    EXPECT_EQ(c.game_object->tag(), "hurdle");
    // The wall has no body, so the bike sees a null one; the wall's own record points to the
    // bike's body.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.relative_speed(), 12, 0.5f);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_LT(c.contacts[0].normal.x, -0.9f) << "normal points from the wall back at the bike";

    ASSERT_EQ(wall_log->collisions.size(), 1u);
    EXPECT_EQ(wall_log->collisions[0].game_object->tag(), "Player");
    EXPECT_EQ(wall_log->collisions[0].rigidbody, rb);
    EXPECT_NEAR(wall_log->collisions[0].relative_speed(), 12, 0.5f);
}

// Only the target has a threshold, 4 m/s. What counts is the speed along the contact normal: the
// scrape moves at 15 m/s along the side but closes at only 1, so the target does not hear it.
TEST_F(PhysicsContacts, ABodyCanIgnoreContactsThatCloseSlowerThanItsThreshold) {
    struct Case {
        float start_x;
        Vec3 velocity;  // of the rammer; the target stands still
        bool target_hears;
    };
    // Head on at 2 and 8 m/s, and a fast scrape along the target's side (closing at 1 m/s).
    const Case cases[] = {{-2, {2, 0, 0}, false}, {-2, {8, 0, 0}, true}, {-1.2f, {1, 0, 15}, false}};
    std::vector<test::PhysicsLog*> target_logs, rammer_logs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The cases stand 200 m apart, so one simulated second serves all three without them
        // meeting.
        const float z = 200.0f * float(i);
        auto* target = object("Opponent", {0, 1, z});
        auto* trb = body(target, 200);
        trb->use_gravity = false;
        trb->min_contact_speed = 4;
        box(target, {1, 1, 40});
        target_logs.push_back(log(target, "target"));
        auto* rammer = object("Bike", {cases[i].start_x, 1, z - 5});
        auto* rrb = body(rammer, 200);
        rrb->use_gravity = false;
        rrb->velocity = cases[i].velocity;
        box(rammer, {1, 1, 2});
        rammer_logs.push_back(log(rammer, "rammer"));
    }
    seconds(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(target_logs[i]->collisions.size(), cases[i].target_hears ? 1u : 0u) << "case " << i;
        EXPECT_EQ(rammer_logs[i]->collisions.size(), 1u) << "case " << i << ": the rammer hears every contact";
    }
}

TEST_F(PhysicsContacts, RestingContactStartsOnceAndAgainAfterLeaving) {
    floor("Road");
    auto* crate = object("Crate", {0, 1, 0});
    auto* rb = body(crate, 5);
    box(crate, {1, 1, 1});
    auto* l = log(crate, "crate");
    seconds(3);
    EXPECT_EQ(l->collisions.size(), 1u);
    // Thrown up at 6 m/s the crate is in the air for about 2 * 6 / 9.81 = 1.2 s, so it lands again
    // well within the 3 s.
    rb->velocity = {0, 6, 0};
    seconds(3);
    EXPECT_EQ(l->collisions.size(), 2u);
}

TEST_F(PhysicsContacts, ChildColliderOfABodyReportsItselfAndItsBody) {
    auto* car = object("TRAFFIC_002 Body", {0, 1, 0});
    car->set_tag("TrafficCar");
    auto* crb = body(car, 1000);
    crb->use_gravity = false;
    box(car, {2, 1, 4});
    // The cab has a collider but no body of its own, so it belongs to the car's body. It sits on
    // top, where the ball coming down reaches it before the car's own box.
    auto* cab = object("Cab", {0, 2, 0}, car);
    cab->set_tag("TrafficCar");
    box(cab, {2, 1, 2});
    auto* car_log = log(car, "car");
    auto* cab_log = log(cab, "cab");

    auto* ball = object("Ball", {0, 8, 0});
    auto* brb = body(ball);
    brb->use_gravity = false;
    brb->velocity = {0, -10, 0};
    sphere(ball, 0.5f);
    auto* ball_log = log(ball, "ball");
    seconds(1);

    ASSERT_EQ(ball_log->collisions.size(), 1u);
    EXPECT_EQ(ball_log->collisions[0].collider->game_object().name(), "Cab");
    EXPECT_EQ(ball_log->collisions[0].rigidbody, crb);
    EXPECT_EQ(cab_log->collisions.size(), 1u);
    EXPECT_EQ(car_log->collisions.size(), 1u) << "the body object hears its child's contact";
    // this_collider tells the body's object which of its parts was hit.
    EXPECT_EQ(car_log->collisions[0].this_collider->game_object().name(), "Cab");
}

TEST_F(PhysicsContacts, InjectedCollisionReachesColliderAndBodyObjects) {
    auto* bike = object("Bike", {0, 0, 0});
    body(bike);
    auto* seat = object("Seat", {0, 1, 0}, bike);
    auto* seat_box = box(seat, {1, 1, 1});
    auto* bike_log = log(bike, "bike");
    auto* car = object("TRAFFIC_003 Body", {50, 0, 0});
    car->set_tag("TrafficCar");
    auto* car_box = box(car, {2, 2, 4});
    // No step is run and the car is 50 m away, so the record can only come from this call. The log
    // sits on the bike, which owns the body, and not on the seat that was hit.
    eng::physics_test::inject_collision(*seat_box, *car_box, 15);
    ASSERT_EQ(bike_log->collisions.size(), 1u);
    EXPECT_EQ(bike_log->collisions[0].game_object->tag(), "TrafficCar");
    EXPECT_FLOAT_EQ(bike_log->collisions[0].relative_speed(), 15);
}

TEST_F(PhysicsContacts, CallbackThatDisablesTheOtherSideIsSafe) {
    struct Breaker : eng::Component {
        // Switches off the floor from inside the callback, while the contact is still being
        // reported.
        void on_collision_enter(const eng::Collision& c) override { c.game_object->set_active(false); }
    };
    floor();
    auto* a = object("A", {0, 1, 0});
    body(a);
    box(a, {1, 1, 1});
    a->add_component<Breaker>();
    seconds(1);
    EXPECT_FALSE(eng::GameObject::find("Floor"));
    // The floor was the only static collider, so none may remain.
    EXPECT_EQ(world().static_collider_count(), 0);
}

}  // namespace
