// Ground as a grid of heights: where rays land on it, and what bad grids do.
#include "engine/core/log.hpp"
#include "engine/physics/heightfield_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using eng::Vec3;

namespace {

struct Heightfield : test::PhysicsTest {
    // A 2 x 1 grid of 10 m cells: heights 0 1 2 along the near row, 4 7 6 along the far
    // one (the first cell is not flat, so its diagonal shows).
    eng::HeightfieldCollider* grid(eng::GameObject* o) {
        auto* h = o->add_component<eng::HeightfieldCollider>();
        h->set_heights(2, 1, {20, 10}, {0, 1, 2, 4, 7, 6});
        return h;
    }
    float ground_at(float x, float z) {
        eng::RaycastHit hit;
        return world().raycast({x, 100, z}, {0, -1, 0}, 300, hit) ? hit.point.y : -1e9f;
    }
};

TEST_F(Heightfield, RaysLandOnTheGridsTrianglesWhereverItStandsAndHowItIsScaled) {
    auto* o = object("Ground", {100, 10, 0});
    o->transform().set_local_scale({2, 3, 1});  // 40 x 10 m, heights times three
    grid(o);
    rt.frame(dt);
    // Plan x runs -20..20 from the object, z -5..5. The near row is z = -5.
    // On the cells' diagonals: the middle of the first, nine tenths of the way across the second.
    EXPECT_NEAR(ground_at(90, 0), 10 + 3 * 3.5f, 1e-3f);
    EXPECT_NEAR(ground_at(118, 4), 10 + 3 * 5.5f, 1e-3f);
    // The first cell splits along its (0, 0)-(1, 1) diagonal. Three quarters
    // across and a quarter up: h = 0 + (1 - 0) * 0.75 + (7 - 1) * 0.25.
    EXPECT_NEAR(ground_at(80 + 15, -5 + 2.5f), 10 + 3 * 2.25f, 1e-3f);
    // A quarter across and three quarters up: h = (7 - 4) * 0.25 + (4 - 0) * 0.75.
    EXPECT_NEAR(ground_at(80 + 5, -5 + 7.5f), 10 + 3 * 3.75f, 1e-3f);
    EXPECT_EQ(ground_at(130, 0), -1e9f) << "nothing beyond its edge";
}

TEST_F(Heightfield, BadGridsAndMovingOnesAreLoggedAndCollideWithNothing) {
    struct Case {
        const char* what;
        int columns, rows;
        eng::Vec2 size;
        std::size_t heights;
        const char* logged;
    };
    const Case cases[] = {
        {"too few heights", 2, 1, {20, 10}, 5, "5 heights for 6 grid points"},
        {"no columns", 0, 1, {20, 10}, 2, "one or more columns"},
        {"no size", 2, 1, {0, 10}, 6, "positive size"},
    };
    float x = 0;
    for (const Case& c : cases) {
        auto* o = object(c.what, {x, 0, 0});
        o->add_component<eng::HeightfieldCollider>()->set_heights(c.columns, c.rows, c.size,
                                                                  std::vector<float>(c.heights, 1.0f));
        world().sync_transforms();
        EXPECT_TRUE(eng::Log::contains(c.logged)) << c.what;
        EXPECT_EQ(ground_at(x, 0), -1e9f) << c.what;
        x += 100;
    }
    auto* moving = object("Moving", {x, 0, 0});
    body(moving)->use_gravity = false;
    grid(moving);
    world().sync_transforms();
    EXPECT_TRUE(eng::Log::contains("heightfield colliders are static only"));
    EXPECT_EQ(ground_at(x, 0), -1e9f);
}

}  // namespace
