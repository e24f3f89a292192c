/*
 * Simulates bodies and checks where they end up: falling, resting, being pushed, teleported,
 * slowed or held. Scenes are built with the fixture's helpers, run for a stretch of time, and then
 * read back through the transform and the body's fields. Expected numbers come from simple motion
 * formulas, with tolerances where the result is only approximate. Later tests change the step
 * length and time scale, feed in bad shapes, and remove bodies from the world.
 */
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using eng::Vec3;

namespace {

struct PhysicsBodies : test::PhysicsTest {};

TEST_F(PhysicsBodies, FallsUnderGravityAndWritesPoseAndVelocityBack) {
    auto* o = object("Ball", {0, 100, 0});
    auto* rb = body(o);
    sphere(o, 0.5f);
    seconds(1.0);
    // Integrated over 50 steps of 0.02 s, so close to (not exactly) g t^2 / 2.
    EXPECT_NEAR(o->transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb->velocity.y, -9.81f, 0.05f);
    EXPECT_NEAR(o->transform().position().x, 0, 1e-4f);
}

TEST_F(PhysicsBodies, RestsOnStaticBoxAndOnMeshRoad) {
    floor();
    auto* crate = object("Crate", {0, 2, 0});
    body(crate, 10);
    box(crate, {1, 1, 1});

    auto* road = object("Road", {50, 0, 0});
    std::vector<Vec3> centre{{0, 0, -20}, {0, 0, 20}};
    std::vector<Vec3> verts;
    std::vector<int> idx;
    eng::MeshCollider::ribbon(centre, 4, verts, idx);
    road->add_component<eng::MeshCollider>()->set_triangles(verts, idx);
    auto* ball = object("Ball", {50, 3, 0});
    body(ball);
    sphere(ball, 0.5f);

    seconds(3);
    // Both rest with their centre 0.5 above the ground: half the crate's height and the ball's
    // radius.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsBodies, MakingKinematicStopsDeadWhicheverWayItIsSet) {
    // Runs the same check for the method call and for the plain field; the two objects start 10 m
    // apart and share one world.
    for (bool by_field : {false, true}) {
        auto* o = object(by_field ? "ByField" : "ByCall", {by_field ? 10.0f : 0.0f, 5, 0});
        auto* rb = body(o);
        box(o, {1, 1, 1});
        rb->use_gravity = false;
        rb->velocity = {3, 0, 0};
        seconds(0.5);
        // Makes sure the body really moves first, or holding still would prove nothing.
        ASSERT_GT(rb->velocity.x, 2.9f);
        if (by_field)
            rb->is_kinematic = true;
        else
            rb->set_kinematic(true);
        // One frame lets the change take effect; from then on the position must stay exactly the
        // same.
        rt.frame(dt);
        Vec3 held = o->transform().position();
        seconds(1);
        EXPECT_EQ(o->transform().position(), held) << (by_field ? "field" : "call");
        EXPECT_EQ(rb->velocity, Vec3{});
        // Back to dynamic, it starts from rest.
        rb->is_kinematic = false;
        // If the old 3 m/s had only been set aside, it would show up again here.
        seconds(0.2);
        EXPECT_EQ(rb->velocity.x, 0.0f);
    }
}

TEST_F(PhysicsBodies, KinematicFollowsItsTransformAndPushesDynamicBodies) {
    auto* pusher = object("Pusher", {-3, 0.5f, 0});
    auto* rb = body(pusher);
    rb->is_kinematic = true;
    box(pusher, {1, 1, 1});
    auto* crate = object("Crate", {0, 0.5f, 0});
    auto* crb = body(crate);
    crb->use_gravity = false;
    box(crate, {1, 1, 1});
    // 120 frames of 0.05 m take the pusher from x = -3 to 3. Its front face ends at 3.5, so the
    // crate's centre must be beyond that.
    for (int i = 0; i < 120; ++i) {
        pusher->transform().translate({0.05f, 0, 0});
        rt.frame(dt);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 3.5f) << "the crate is pushed ahead of the kinematic body";
}

TEST_F(PhysicsBodies, ScriptMovesAreTeleportsAndFieldsSetAfterAddingApply) {
    auto* o = object("Crate", {0, 10, 0});
    auto* rb = body(o);
    auto* b = box(o, {1, 1, 1});
    b->size = {4, 1, 4};  // set after the collider went live
    rb->mass = 5;
    floor();
    seconds(2);
    // The height is still 1, so the resting height stays 0.5 whatever the new width.
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.05f);
    // A jump, not a motion: after one frame the crate must be at the new place, having barely
    // started to fall.
    o->transform().set_position({20, 5, 0});
    rt.frame(dt);
    EXPECT_NEAR(o->transform().position().x, 20, 1e-3f);
    EXPECT_GT(o->transform().position().y, 4.5f);
    // The wider box now overlaps a ray 1.5 m off its centre.
    seconds(2);
    eng::RaycastHit hit;
    // The ray comes down 1.5 m from the centre. The size set later reaches 2 m to each side, while
    // the first one, at 0.5 m, would be missed.
    EXPECT_TRUE(world().raycast({21.5f, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, b);
}

TEST_F(PhysicsBodies, GravityOffDragAndFrozenRotation) {
    auto* floating = object("Float", {0, 5, 0});
    auto* f = body(floating);
    f->use_gravity = false;
    f->drag = 1;
    f->velocity = {10, 0, 0};
    sphere(floating, 0.5f);

    auto* spinner = object("Spinner", {10, 5, 0});
    auto* s = body(spinner);
    s->use_gravity = false;
    s->freeze_rotation_x = s->freeze_rotation_z = true;
    box(spinner, {1, 1, 1});
    // Pushes about all three axes, so zero spin about x and z is due to the freeze, and the spin
    // about y shows the impulse arrived.
    s->add_torque({5, 5, 5}, eng::ForceMode::impulse);

    seconds(1);
    EXPECT_NEAR(floating->transform().position().y, 5, 1e-4f);
    // Drag 1 per second leaves about 1/e of the speed after a second.
    EXPECT_NEAR(f->velocity.x, 10 * std::exp(-1.0f), 0.2f);
    EXPECT_EQ(s->angular_velocity.x, 0.0f);
    EXPECT_EQ(s->angular_velocity.z, 0.0f);
    EXPECT_GT(std::fabs(s->angular_velocity.y), 0.1f);
}

TEST_F(PhysicsBodies, StepLengthFollowsTheFixedDeltaTime) {
    auto* o = object("Ball", {0, 0, 0});
    auto* rb = body(o);
    rb->use_gravity = false;
    rb->velocity = {1, 0, 0};
    sphere(o, 0.5f);
    // Shorter steps must also move bodies less per step: if each still counted as 0.02 s, the ball
    // would go 2 m instead of 1.
    eng::Time::set_fixed_delta_time(0.01f);
    eng::Time::set_time_scale(0.5f);
    // Two seconds of real frames at half speed: one second of simulated time.
    seconds(2);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 0.02f);
}

TEST_F(PhysicsBodies, BadShapesAndMeshesAreLoggedNotFatal) {
    auto* road = object("Road", {0, 0, 0});
    auto* mesh = road->add_component<eng::MeshCollider>();
    // Two faults at once: index 7 points past the three vertices, and five indices do not make
    // whole triangles. No usable triangle is left, which gives the third message.
    mesh->set_triangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7, 0, 2});
    auto* crate = object("Crate", {0, 3, 0});
    // The negative mass and the box size with -1 and 0 are each logged and replaced, and the crate
    // must still fall.
    body(crate, -2);
    box(crate, {-1, 0, 1});
    seconds(0.5);
    EXPECT_TRUE(eng::Log::contains("indices outside"));
    EXPECT_TRUE(eng::Log::contains("not a multiple of 3"));
    EXPECT_TRUE(eng::Log::contains("no triangles"));
    EXPECT_TRUE(eng::Log::contains("must be positive"));
    EXPECT_TRUE(eng::Log::contains("has mass"));
    EXPECT_LT(crate->transform().position().y, 3.0f) << "still simulated with fallback values";
}

TEST_F(PhysicsBodies, DestroyedAndDisabledBodiesLeaveTheWorld) {
    auto* a = object("A", {0, 5, 0});
    body(a);
    box(a, {1, 1, 1});
    auto* b = object("B", {5, 5, 0});
    auto* brb = body(b);
    box(b, {1, 1, 1});
    rt.frame(dt);
    EXPECT_EQ(world().body_count(), 2);
    // The two ways out differ: destroying A takes its box along, while disabling B's body leaves
    // the object and its collider in place.
    eng::destroy(a);
    brb->set_enabled(false);
    rt.frame(dt);
    EXPECT_EQ(world().body_count(), 0);
    EXPECT_EQ(world().static_collider_count(), 1) << "B's box stays behind as a static collider";
    float y = b->transform().position().y;
    // Without an active body nothing moves B, so its height must stay exactly the same.
    seconds(0.5);
    EXPECT_EQ(b->transform().position().y, y);
}

}  // namespace
