/*
 * Runs small physics scenes and checks which trigger enter and exit events reach which objects. A
 * test places bodies and colliders, attaches listeners with log, advances the simulation and
 * compares the shared events list with the lines it expects. Where the whole list is compared, the
 * order of the lines counts as well as their number. One test hands events straight to the
 * listeners instead of simulating a crossing.
 */
#include "engine/physics/heightfield_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_testing.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using eng::Vec3;
using Events = std::vector<std::string>;

namespace {

// The zone has no body, so it is static. Its sizes are full extents: a 4 x 2 x 4 box centred on
// (0, 1, 0) spans -2 to 2 in x and z and 0 to 2 in y. Starting positions in the tests are chosen
// around these limits.
struct PhysicsTriggers : test::PhysicsTest {
    eng::GameObject* zone = nullptr;
    eng::Collider* zone_box = nullptr;
    void SetUp() override {
        zone = object("Zone", {0, 1, 0});
        zone_box = box(zone, {4, 2, 4}, true);
        log(zone, "zone");
    }
    // A gravity-free body sliding along +x through the zone.
    eng::GameObject* slider(const std::string& name, float x, float speed) {
        auto* o = object(name, {x, 1, 0});
        auto* rb = body(o);
        // Without this the body would fall during the run and could leave the height at which it
        // must meet the zone.
        rb->use_gravity = false;
        rb->velocity = {speed, 0, 0};
        box(o, {1, 1, 1});
        return o;
    }
};

TEST_F(PhysicsTriggers, EnterAndExitFireOncePerColliderPairOnBothSides) {
    auto* bike = slider("Bike", -6, 6);
    log(bike, "bike");
    // At 6 m/s the bike covers 15 m, from x = -6 to about 9. Its 1 m box overlaps the zone while
    // its centre is between -2.5 and 2.5, so the run holds the whole crossing.
    seconds(2.5);
    EXPECT_EQ(events, (Events{"zone: enter Bike", "bike: enter Zone", "zone: exit Bike", "bike: exit Zone"}));
}

TEST_F(PhysicsTriggers, AThinLineCrossedWithinOneStepStillCountsOnce) {
    auto* line = object("FinishLine", {30, 1, 0});
    box(line, {0.2f, 4, 8}, true);
    log(line, "line");
    // The centre goes from 28.7 to 30.7, so the box spans 28.2 to 29.2 before the step and 30.2 to
    // 31.2 after it, while the line spans 29.9 to 30.1. A test of overlap at step ends alone would
    // miss it.
    auto* bike = slider("Bike", 10.7f, 100);  // two metres per step, never on the line at a step
    seconds(0.5);
    EXPECT_EQ(events, (Events{"line: enter Bike", "line: exit Bike"}));
    // Slow enough to be seen inside: the usual enter, no second one.
    events.clear();
    // At 5 m/s a step is 0.1 m, and the boxes overlap for 1.2 m of travel, so about twelve steps
    // see the bike inside.
    bike->transform().set_position({26, 1, 0});
    bike->get_component<eng::Rigidbody>()->velocity = {5, 0, 0};
    seconds(2);
    EXPECT_EQ(events, (Events{"line: enter Bike", "line: exit Bike"}));
}

TEST_F(PhysicsTriggers, EachColliderOfOneBodyIsItsOwnEntryAndTheBodyObjectHearsThem) {
    auto* bike = slider("Bike", -6, 6);
    log(bike, "bike");
    auto* front = object("Front", {-5, 1, 0}, bike);
    // Front gets a collider but neither a body nor a listener, so it moves with the bike and its
    // events are heard there.
    box(front, {0.5f, 0.5f, 0.5f});
    seconds(2.5);
    auto count = [this](const std::string& e) { return std::count(events.begin(), events.end(), e); };
    EXPECT_EQ(count("zone: enter Bike"), 1);
    EXPECT_EQ(count("zone: enter Front"), 1);
    EXPECT_EQ(count("zone: exit Bike"), 1);
    EXPECT_EQ(count("zone: exit Front"), 1);
    EXPECT_EQ(count("bike: enter Zone"), 2) << "the body object hears the entry of its child collider too";
    EXPECT_EQ(count("bike: exit Zone"), 2);
}

TEST_F(PhysicsTriggers, StaticCollidersAndOtherTriggersDoNotEnterAStaticZone) {
    // Wall and OtherZone both lie wholly inside the zone, so an empty log comes from the kinds of
    // collider and not from a lack of overlap.
    auto* wall = object("Wall", {0, 1, 0});
    box(wall, {1, 1, 1});
    auto* other = object("OtherZone", {1, 1, 0});
    box(other, {1, 1, 1}, true);
    seconds(0.5);
    EXPECT_TRUE(events.empty());
}

TEST_F(PhysicsTriggers, ZoneRidingOnABodySeesStaticObstaclesButNotItsOwnBody) {
    auto* bike = slider("Bike", -20, 8);
    auto* near_miss = object("CloseCall", {0, 0, 0}, bike);
    near_miss->transform().set_local_position({0, 0, 0});
    box(near_miss, {3, 1, 3}, true);
    log(near_miss, "closecall");
    // The hurdle spans 1.3 to 2.3 in z. The riding zone reaches 1.5 and overlaps it by 0.2 m,
    // while the bike's own box ends at 0.5 and passes clear. The bike stops near x = -4, short of
    // the fixture's zone.
    auto* hurdle = object("Hurdle", {-10, 1, 1.8f});
    box(hurdle, {1, 1, 1});
    seconds(2);
    EXPECT_EQ(events, (Events{"closecall: enter Hurdle", "closecall: exit Hurdle"}));
}

// A zone riding on a body over a 4 x 4 m patch of ground (its top at y = 0),
// made as a mesh or as a heightfield: the zone dipping into it enters and exits
// once; a zone passing a little above it never enters.
TEST_F(PhysicsTriggers, ZoneRidingOnABodyTouchesGroundMeshesOnlyWhereItReachesThem) {
    for (const char* kind : {"mesh", "heightfield"}) {
        SCOPED_TRACE(kind);
        events.clear();
        auto* ground = object("Ground", {0, 0, 20});
        if (std::string(kind) == "mesh") {
            ground->add_component<eng::MeshCollider>()->set_triangles({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}},
                                                                      {0, 2, 1, 0, 3, 2});
        } else {
            // Two by two cells need 3 x 3 = 9 corner heights, all zero here to match the flat
            // mesh.
            ground->add_component<eng::HeightfieldCollider>()->set_heights(2, 2, {4, 4}, std::vector<float>(9, 0.0f));
        }
        auto* bike = slider("Bike", -10, 8);
        // Moved before any step runs, so the ride passes over the patch at z = 20 and never
        // through the fixture's zone around z = 0.
        bike->transform().set_position({-10, 1, 20});
        auto* dipping = object("Dipping", {0, 0, 0}, bike);
        dipping->transform().set_local_position({0, -0.6f, 0});  // its bottom 0.1 m into the ground
        box(dipping, {1, 1, 1}, true);
        log(dipping, "dipping");
        auto* above = object("Above", {0, 0, 0}, bike);
        above->transform().set_local_position({0, -0.2f, 0});  // 0.3 m clear of it
        box(above, {1, 1, 1}, true);
        log(above, "above");
        seconds(2.5);
        EXPECT_EQ(events, (Events{"dipping: enter Ground", "dipping: exit Ground"}));
        // Both kinds use the same object names, so leftovers of the first pass could not be told
        // apart in the second. The extra frame runs with them inactive, and anything it logs is
        // cleared at the top of the loop.
        bike->set_active(false);
        ground->set_active(false);
        rt.frame(dt);
    }
}

TEST_F(PhysicsTriggers, DeactivatingInsideGivesNoExitAndReactivatingEntersAgain) {
    auto* crate = object("Crate", {20, 1, 0});
    auto* rb = body(crate);
    rb->use_gravity = false;
    auto* c = box(crate, {1, 1, 1});
    eng::physics_test::place_inside(*crate, *c, *zone_box, rt);
    EXPECT_EQ(events, (Events{"zone: enter Crate"}));
    EXPECT_TRUE(world().is_inside(*zone_box, *c));
    // Listeners get no exit here, so code that counts enters against exits must handle
    // deactivation itself.
    crate->set_active(false);
    seconds(0.5);
    EXPECT_EQ(events, (Events{"zone: enter Crate"}));
    crate->set_active(true);
    seconds(0.2);
    EXPECT_EQ(events, (Events{"zone: enter Crate", "zone: enter Crate"}));
    eng::physics_test::move_away(*crate, rt);
    EXPECT_EQ(events.back(), "zone: exit Crate");
}

TEST_F(PhysicsTriggers, InjectedEventsReachTheSameListeners) {
    auto* car = object("TRAFFIC_001 Body", {30, 0, 0});
    body(car);
    auto* part = object("Bumper", {30, 0, 2}, car);
    auto* bumper = box(part, {1, 1, 1});
    log(car, "car");
    // The car is far from the zone and no step runs, so these four lines can only come from the
    // injected calls. The bumper has no body of its own; the car, which carries the body, hears
    // its events.
    eng::physics_test::inject_trigger_enter(*zone_box, *bumper);
    eng::physics_test::inject_trigger_exit(*zone_box, *bumper);
    EXPECT_EQ(events, (Events{"zone: enter Bumper", "car: enter Zone", "zone: exit Bumper", "car: exit Zone"}));
}

}  // namespace
