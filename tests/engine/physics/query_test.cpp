/*
 * Asks the physics world questions (rays, overlapping spheres and boxes) and checks the answers
 * against scenes whose geometry can be worked out by hand. Objects are placed first; where one is
 * moved by script, a frame or sync_transforms() follows before the next query. The tests also
 * cover the options that filter colliders, a listener that is told of each accepted query and
 * step, and arguments that are refused with a log message.
 */
#include <algorithm>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using eng::Vec3;

namespace {

struct PhysicsQueries : test::PhysicsTest {};

TEST_F(PhysicsQueries, RayFindsTheNearestColliderWithPointNormalAndDistance) {
    auto* near_box = object("Near", {0, 0, 5});
    box(near_box, {2, 2, 2});
    auto* far_box = object("Far", {0, 0, 10});
    box(far_box, {2, 2, 2});
    eng::RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider->game_object().name(), "Near");
    // The near box is 2 m deep around z = 5, so its front face is at z = 4 and its normal points
    // back along the ray.
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // Ends at z = 3.5, half a metre before the face.
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}, 3.5f, hit)) << "out of reach";
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, -1}, 100, hit));
}

TEST_F(PhysicsQueries, RayFiltersSkipOwnBodyAndTriggersUnlessAsked) {
    auto* bike = object("Bike", {0, 1, 0});
    auto* rb = body(bike);
    rb->use_gravity = false;
    box(bike, {1, 1, 1});
    auto* zone = object("Zone", {0, 1, 3});
    box(zone, {1, 1, 1}, true);
    auto* car = object("Car", {0, 1, 6});
    box(car, {1, 1, 1});
    eng::RaycastHit hit;
    eng::QueryOptions skip_self;
    // The ray starts at the bike's centre, inside its own box, as a sensor mounted on a vehicle
    // would. Ignoring the body skips that box.
    skip_self.ignore_body = rb;
    ASSERT_TRUE(world().raycast({0, 1, 0}, {0, 0, 1}, 20, hit, skip_self));
    EXPECT_EQ(hit.collider->game_object().name(), "Car");
    // The zone at z = 3 is closer than the car at z = 6, so it becomes the hit as soon as triggers
    // count.
    skip_self.include_triggers = true;
    ASSERT_TRUE(world().raycast({0, 1, 0}, {0, 0, 1}, 20, hit, skip_self));
    EXPECT_EQ(hit.collider->game_object().name(), "Zone");
    // With default options the bike's own body is found again, this time from outside.
    ASSERT_TRUE(world().raycast({0, 1, -3}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.rigidbody, rb);
}

TEST_F(PhysicsQueries, OverlapSphereAndBoxListTheCollidersTheyTouch) {
    auto* a = object("A", {0, 0, 0});
    box(a, {1, 1, 1});
    auto* b = object("B", {3, 0, 0});
    body(b)->use_gravity = false;
    sphere(b, 0.5f);
    auto* c = object("C", {10, 0, 0});
    box(c, {1, 1, 1});
    auto names = [](const std::vector<eng::Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* x : cs) out.push_back(x->game_object().name());
        // Sorted so that the checks do not depend on the order in which the world lists colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere spans x = 0.3 to 2.7, which reaches A's side at 0.5 and B's edge at 2.5 but stays
    // far from C.
    EXPECT_EQ(names(world().overlap_sphere({1.5f, 0, 0}, 1.2f)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(names(world().overlap_box({10, 0, 0}, {0.2f, 0.2f, 0.2f}, {})), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(world().overlap_sphere({6, 0, 0}, 0.5f).empty());
    eng::QueryOptions statics_only;
    // Leaves out colliders that belong to a body, which here drops B and keeps A.
    statics_only.include_bodies = false;
    EXPECT_EQ(names(world().overlap_sphere({1.5f, 0, 0}, 1.2f, statics_only)), (std::vector<std::string>{"A"}));
}

TEST_F(PhysicsQueries, ObjectsMovedByHandAreSeenAfterSync) {
    auto* a = object("A", {0, 0, 0});
    box(a, {1, 1, 1});
    rt.frame(dt);
    a->transform().set_position({0, 0, 20});
    // Makes the move visible to queries without running a step. The old place must come up empty
    // as well.
    world().sync_transforms();
    EXPECT_EQ(world().overlap_sphere({0, 0, 20}, 0.7f).size(), 1u);
    EXPECT_TRUE(world().overlap_sphere({0, 0, 0}, 0.7f).empty());
}

// Bounds are refreshed only for what moved: a falling body, a kinematic body
// that stands still for a while and then moves on, each found between steps
// where it is, and nowhere else.
TEST_F(PhysicsQueries, BodiesAreFoundBetweenStepsWhereTheyAre) {
    auto* falling = object("Falling", {0, 10, 0});
    box(falling, {1, 1, 1});
    body(falling);
    auto* mover = object("Mover", {10, 0, 0});
    box(mover, {1, 1, 1});
    body(mover)->is_kinematic = true;
    // Sends a 10 m ray along z, centred on the given point, and names what it meets first.
    auto found = [&](Vec3 at) {
        eng::RaycastHit hit;
        return world().raycast(at + Vec3{0, 0, -5}, {0, 0, 1}, 10, hit) ? hit.collider->game_object().name()
                                                                        : std::string("nothing");
    };
    seconds(0.5);
    const Vec3 fell = falling->transform().position();
    // Half a second of falling covers about 1.2 m. Below y = 9 the top of the box is under 9.5, so
    // the ray at the starting height of 10 has to miss it.
    ASSERT_LT(fell.y, 9.0f);
    EXPECT_EQ(found(fell), "Falling");
    EXPECT_EQ(found({0, 10, 0}), "nothing") << "not where it started";
    EXPECT_EQ(found({10, 0, 0}), "Mover") << "standing still";
    // Thirty frames of 0.2 m bring the mover to z = 6. Its near face is then at 5.5, just past the
    // end at z = 5 of the ray through its old place.
    for (int i = 1; i <= 30; ++i) {
        mover->transform().set_position({10, 0, 0.2f * float(i)});
        rt.frame(dt);
    }
    EXPECT_EQ(found({10, 0, 6}), "Mover");
    EXPECT_EQ(found({10, 0, 0}), "nothing");
}

// A slope of 200 triangles (y = x / 2 over 20 x 20 m in its own space) on a
// placed, turned and stretched object: rays land where the slope is, from above
// or below, short or long, and follow it when it is moved.
TEST_F(PhysicsQueries, RaysOnAPlacedMeshLandOnItsTriangles) {
    std::vector<Vec3> verts;
    std::vector<int> idx;
    // 11 x 11 points, 2 m apart, with y = x / 2.
    for (int k = 0; k <= 10; ++k)
        for (int i = 0; i <= 10; ++i) verts.push_back({-10 + 2.0f * i, 0.5f * (-10 + 2.0f * i), -10 + 2.0f * k});
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < 10; ++i) {
            // A row holds 11 points, so a + 11 is the same column in the next row and a + 12 its
            // neighbour. Each of the 100 cells gives two triangles.
            int a = k * 11 + i;
            idx.insert(idx.end(), {a, a + 1, a + 12, a, a + 12, a + 11});
        }
    auto* slope = object("Slope", {100, 2, 50});
    slope->transform().set_rotation(eng::Quat::euler(0, 90, 0));
    // Stretching local x by two halves the steepness from 1/2 to 1/4, which is where the 0.25 in
    // the expected normal comes from.
    slope->transform().set_local_scale({2, 1, 1});
    slope->add_component<eng::MeshCollider>()->set_triangles(verts, idx);
    world().sync_transforms();
    // Where the slope is under world (x, z): local x runs along world -z, stretched twice.
    auto surface = [](float z) { return 2 + 0.5f * (-(z - 50) / 2); };
    const Vec3 up_slope = eng::normalized(Vec3{0, 1, 0.25f});  // the face's normal, uphill is -z

    struct Ray {
        const char* what;
        Vec3 from, direction;
        float reach;
        bool hits;
        Vec3 point, normal;
    };
    // 2 + 0.5 * (3 / 2) = 2.75.
    const float y_at = surface(47);
    // From below, the normal is flipped to face the ray. The slope covers x = 90 to 110, so x =
    // 125 lies beside it, and a reach of 0.99 m stops 1 cm above the surface.
    const Ray rays[] = {
        {"straight down", {95, 20, 47}, {0, -1, 0}, 40, true, {95, y_at, 47}, up_slope},
        {"from below", {95, -20, 47}, {0, 1, 0}, 40, true, {95, y_at, 47}, -up_slope},
        {"through a grid point", {100, 20, 50}, {0, -1, 0}, 40, true, {100, 2, 50}, up_slope},
        {"short of it", {95, y_at + 1, 47}, {0, -1, 0}, 0.99f, false, {}, {}},
        {"long and level, into the slope", {95, y_at, 80}, {0, 0, -1}, 80, true, {95, y_at, 47}, up_slope},
        {"beside it", {125, 20, 47}, {0, -1, 0}, 40, false, {}, {}},
    };
    for (const Ray& r : rays) {
        eng::RaycastHit hit;
        ASSERT_EQ(world().raycast(r.from, r.direction, r.reach, hit), r.hits) << r.what;
        if (!r.hits) continue;
        EXPECT_EQ(hit.collider->game_object().name(), "Slope") << r.what;
        EXPECT_NEAR(eng::distance(hit.point, r.point), 0, 1e-3f) << r.what;
        // Both normals have length 1, so a dot product of 1 means the same direction; a flipped
        // normal would give -1.
        EXPECT_NEAR(eng::dot(hit.normal, r.normal), 1, 1e-4f) << r.what;
    }

    slope->transform().set_position({100, 12, 50});
    world().sync_transforms();
    eng::RaycastHit hit;
    ASSERT_TRUE(world().raycast({95, 40, 47}, {0, -1, 0}, 40, hit)) << "moved";
    EXPECT_NEAR(hit.point.y, y_at + 10, 1e-3f);
}

TEST_F(PhysicsQueries, AListenerHearsEveryQueryAsAskedAndEveryStep) {
    struct Recorder : eng::QueryListener {
        std::vector<std::string> heard;
        void on_query(const eng::QueryRecord& q) override {
            // A sphere puts its radius in length; a box puts its half extents in direction and
            // leaves length at 0.
            const char* kind = q.kind == eng::QueryRecord::Kind::ray      ? "ray"
                               : q.kind == eng::QueryRecord::Kind::sphere ? "sphere"
                                                                          : "box";
            char line[160];
            std::snprintf(line, sizeof line, "%s %g %g %g / %g %g %g / %g%s", kind, q.origin.x, q.origin.y, q.origin.z,
                          q.direction.x, q.direction.y, q.direction.z, q.length,
                          q.options.include_static ? "" : " bodies only");
            heard.push_back(line);
        }
        void on_step(float dt) override { heard.push_back("step " + std::to_string(int(dt * 1000 + 0.5f)) + " ms"); }
    } recorder;
    // The world is given the address of a local, so it has to be unset again before the test ends.
    world().set_query_listener(&recorder);
    eng::RaycastHit hit;
    eng::QueryOptions bodies_only;
    bodies_only.include_static = false;
    // The direction has length 5 but is recorded as 0 0 1: the listener sees it normalised, with
    // the reach of 10 unchanged.
    world().raycast({1, 2, 3}, {0, 0, 5}, 10, hit, bodies_only);
    world().raycast({1, 2, 3}, {0, 0, 0}, 10, hit);  // refused: not asked
    world().overlap_sphere({4, 5, 6}, 2);
    world().overlap_box({0, 1, 0}, {1, 2, 3}, {});
    world().fixed_step(0.02f);
    world().set_query_listener(nullptr);
    // Asked after the listener is removed, so it must not appear in the list.
    world().raycast({1, 2, 3}, {0, 0, 1}, 10, hit);
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"ray 1 2 3 / 0 0 1 / 10 bodies only", "sphere 4 5 6 / 0 0 0 / 2",
                                        "box 0 1 0 / 1 2 3 / 0", "step 20 ms"}));
}

TEST_F(PhysicsQueries, BadQueryArgumentsAreLoggedAndFindNothing) {
    eng::RaycastHit hit;
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 0}, 10, hit));
    // The NaN accounts for the "non-finite" message, and the box with a zero half extent for the
    // other one.
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, NAN, 1}, 10, hit));
    EXPECT_TRUE(world().overlap_sphere({0, 0, 0}, -1).empty());
    EXPECT_TRUE(world().overlap_box({0, 0, 0}, {1, 0, 1}, {}).empty());
    EXPECT_TRUE(eng::Log::contains("non-finite"));
    EXPECT_TRUE(eng::Log::contains("positive half extents"));
}

}  // namespace
