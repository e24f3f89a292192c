// The road along its waypoints and the ground that settles beside it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/heightfield_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/road_geometry.hpp"
#include "engine/scene/road_mesh.hpp"
#include "engine/scene/terrain.hpp"

// The sampler cuts the curve into steps of 2, so sample i lies at distance 2i. The bridge span
// from 40 to 60 comes back as a weight in the samples, 0 on plain road and 1 on the bridge.
TEST(Road, SamplesEvenlyAlongTheCurveWithCrossDirections) {
    std::vector<eng::RoadPoint> path = eng::sample_road({{0, 0, 0}, {0, 0, 50}, {30, 0, 100}}, 2, false, {{40, 60}});
    // The straight legs are 50 and about 58.3 long, so a step of 2 gives more than 50 samples. The
    // fatal assert also protects the fixed indices used below, the largest being 25 for distance
    // 50.
    ASSERT_GT(path.size(), 50u);
    EXPECT_EQ(path.front().position, (eng::Vec3{0, 0, 0}));
    EXPECT_NEAR(eng::distance(path.back().position, {30, 0, 100}), 0, 0.05);
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        EXPECT_NEAR(path[i].distance - path[i - 1].distance, 2, 1e-3);
        EXPECT_NEAR(eng::distance(path[i].position, path[i - 1].position), 2, 0.05);
        EXPECT_NEAR(eng::length(path[i].right), 1, 1e-4);
        eng::Vec3 along = path[i + 1].position - path[i - 1].position;
        EXPECT_NEAR(eng::dot(eng::normalized(along), path[i].right), 0, 0.02);
    }
    // Driving along +Z, right is +X.
    EXPECT_GT(path[3].right.x, 0.99f);
    // Turns a distance into a sample index through the step of 2, so 38 gives sample 19. There is
    // no bounds check, so d must stay within the path.
    auto at = [&](float d) { return path[std::size_t(d / 2)]; };
    EXPECT_EQ(at(20).bridge, 0);
    EXPECT_EQ(at(50).bridge, 1);
    EXPECT_GT(at(38).bridge, 0) << "the valley opens before the bridge";
    EXPECT_LT(at(38).bridge, 1);
}

TEST(Road, TooFewPointsMakeNoRoad) {
    EXPECT_TRUE(eng::sample_road({}, 2, false, {}).empty());
    EXPECT_TRUE(eng::sample_road({{1, 2, 3}}, 2, false, {}).empty());
    eng::Runtime rt;
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    road->points = {{0, 0, 0}};
    EXPECT_TRUE(eng::build_road_model(*road, eng::World::forest).mesh.empty());
}

TEST(Road, WaypointChildrenShapeTheRoadInItsOwnSpace) {
    eng::Runtime rt;
    eng::GameObject* road_obj = eng::GameObject::create("Road");
    // Object and waypoints are both moved to x 100, so a missed conversion would show: in the
    // road's own space the points must come back at x 0, while the world path stays at x 100.
    road_obj->transform().set_position({100, 0, 0});
    eng::GameObject* path = eng::GameObject::create("Path");
    for (float z : {0.0f, 40.0f, 80.0f}) eng::GameObject::create("P", path)->transform().set_position({100, 0, z});
    auto* road = road_obj->add_component<eng::RoadMesh>();
    road->waypoints = path;
    road->points = {{0, 0, 0}, {5, 0, 5}};  // ignored while waypoints are set
    std::vector<eng::Vec3> local = road->control_points();
    ASSERT_EQ(local.size(), 3u);
    EXPECT_EQ(local[1], (eng::Vec3{0, 0, 40}));
    EXPECT_NEAR(road->world_path().back().position.x, 100, 1e-3);

    // The last waypoint is shifted by 10 in x and nothing on the road component itself is written,
    // so the hash has to read the waypoint positions and not just the component's fields.
    std::uint64_t before = road->shape_hash();
    path->child(2)->transform().set_position({110, 0, 80});
    EXPECT_NE(road->shape_hash(), before) << "moving a waypoint rebuilds the road";
}

TEST(Road, ModelHasKerbsOrParapetsAndTheBridgeOnlyWhereAsked) {
    eng::Runtime rt;
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    road->points = {{0, 0, 0}, {0, 0, 100}};
    eng::Model plain = eng::build_road_model(*road, eng::World::forest);
    // The part order is fixed: 0 asphalt, 1 lines, 2 kerbs, 3 shoulders, 4 bridge. The unused
    // bridge part stays in the list with a count of 0, so the indices hold with or without a
    // bridge.
    ASSERT_EQ(plain.mesh.parts.size(), 5u);
    EXPECT_EQ(plain.materials[0], road->asphalt);
    EXPECT_GT(plain.mesh.parts[2].count, 0u) << "kerbs";
    EXPECT_EQ(plain.mesh.parts[4].count, 0u) << "no bridge";
    road->bridges = {{20, 60}};
    eng::Model bridged = eng::build_road_model(*road, eng::World::forest);
    EXPECT_GT(bridged.mesh.parts[4].count, 0u);
    EXPECT_LT(bridged.mesh.parts[2].count, plain.mesh.parts[2].count) << "parapets replace kerbs";
    EXPECT_LT(bridged.mesh.bounds_min.y, -road->bridge_depth + 0.5f) << "pillars reach down";
    // The deck is as wide as asked.
    EXPECT_NEAR(plain.mesh.bounds_max.x - plain.mesh.bounds_min.x,
                road->width + 2 * (road->kerb_width + road->shoulder_width), 0.01);
}

TEST(Terrain, SettlesJustBelowTheRoadAndOpensAValleyUnderABridge) {
    eng::Runtime rt;
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    road->points = {{0, 2, -200}, {0, 2, 200}};
    // Bridge spans are distances from the start of the road, which here lies at z -200: 250 - 200
    // = 50 and 300 - 200 = 100.
    road->bridges = {{250, 300}};  // z 50..100
    auto* ground = eng::GameObject::create("Ground")->add_component<eng::Terrain>();
    ground->size = {400, 400};
    ground->cell = 5;
    ground->hill_height = 30;
    ground->road = road;
    eng::Model m = eng::build_terrain_model(*ground, eng::World::forest);
    ASSERT_FALSE(m.mesh.empty());
    EXPECT_EQ(m.materials[0].name, "Grass");
    // Each start value fails its check below, so a mesh with no vertex in a zone cannot pass by
    // accident: near_road would stay at -1e9 and miss the lower limit of 1.
    float near_road = -1e9f, under_bridge = 1e9f, far_max = -1e9f;
    for (const eng::Vertex& v : m.mesh.vertices) {
        const eng::Vec3& p = v.position;
        if (std::fabs(p.x) < 4 && p.z < 0) near_road = std::max(near_road, p.y);
        if (std::fabs(p.x) < 4 && p.z > 60 && p.z < 90) under_bridge = std::min(under_bridge, p.y);
        if (std::fabs(p.x) > 150) far_max = std::max(far_max, p.y);
    }
    EXPECT_LT(near_road, 2.0f);
    EXPECT_GT(near_road, 1.0f);
    EXPECT_LT(under_bridge, 2.0f - road->bridge_depth + 1.0f);
    EXPECT_GT(far_max, 6.0f) << "hills away from the road";
    EXPECT_EQ(eng::build_terrain_model(*ground, eng::World::snow).materials[0].name, "Snow");
}

namespace {

// The drawn ground's height at plan point (x, z) (terrain space), from the model's own triangles.
float drawn_height(const eng::Model& m, float x, float z) {
    // Vertices are read in threes as separate triangles. The weights of (x, z) are solved in plan
    // view and, if none is negative, they blend the corner heights. Corners (0,0), (5,0), (0,5)
    // and the point (1,1) give d = 25, wa = 0.6, wb = 0.2 and wc = 0.2.
    const auto& v = m.mesh.vertices;
    for (std::size_t t = 0; t + 2 < v.size(); t += 3) {
        eng::Vec3 a = v[t].position, b = v[t + 1].position, c = v[t + 2].position;
        float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        float wc = 1 - wa - wb;
        // The small negative tolerance keeps a point on a shared edge from slipping between two
        // triangles through rounding.
        if (wa >= -1e-5f && wb >= -1e-5f && wc >= -1e-5f) return wa * a.y + wb * b.y + wc * c.y;
    }
    return NAN;
}

}  // namespace

TEST(Terrain, IsSolidWhereDrawnAndSinksUnderTheRoadsBand) {
    eng::Runtime rt;
    eng::GameObject* road_obj = eng::GameObject::create("Road");
    auto* road = road_obj->add_component<eng::RoadMesh>();
    road->points = {{0, 2, -200}, {0, 2, 200}};
    road->bridges = {{250, 300}};  // z 50..100
    // The road's own collider: a flat deck 19 m either side of the line, as the levels have.
    std::vector<eng::Vec3> deck_verts;
    std::vector<int> deck_idx;
    // The deck ends at z 40, short of the bridge at z 50, so a downward ray over the bridge meets
    // no road collider and reaches the valley floor.
    std::vector<eng::Vec3> line{{0, 2, -200}, {0, 2, 40}};
    eng::MeshCollider::ribbon(line, 19, deck_verts, deck_idx);
    road_obj->add_component<eng::MeshCollider>()->set_triangles(deck_verts, deck_idx);
    eng::GameObject* ground_obj = eng::GameObject::create("Ground");
    // Raised by 1 so that terrain space and world space differ. drawn_height answers in terrain
    // space, hence the + 1 wherever it is compared with a ray hit.
    ground_obj->transform().set_position({0, 1, 0});
    auto* ground = ground_obj->add_component<eng::Terrain>();
    ground->size = {400, 400};
    ground->cell = 5;
    ground->hill_height = 30;
    ground->road = road;
    rt.frames(2, 1.0 / 60);
    ASSERT_NE(ground_obj->get_component<eng::HeightfieldCollider>(), nullptr);
    EXPECT_EQ(ground_obj->get_component<eng::MeshCollider>(), nullptr);
    eng::RaycastHit hit;
    // Casts from y 100 down to y -200 and leaves the details in the shared hit, which the later
    // checks on hit.collider read. A miss gives -1e9, which no expected height comes near.
    auto solid_at = [&](float x, float z) {
        return eng::Physics::raycast({x, 100, z}, {0, -1, 0}, 300, hit) ? hit.point.y : -1e9f;
    };

    // Away from the road the collider is the drawn ground, inside the cells too
    // (on both sides of each cell's diagonal), not just at the grid points.
    const eng::Model drawn = eng::build_terrain_model(*ground, eng::World::forest);
    int checked = 0;
    // Steps of 11.7 and 13.9 are no multiples of the cell size 5, so the points land at varying
    // places inside the cells. Of 34 columns 5 fall in the skipped band, which leaves 29 by 29 =
    // 841 points.
    for (float x = -197.3f; x < 197; x += 11.7f)
        for (float z = -196.1f; z < 197; z += 13.9f) {
            if (std::fabs(x) < 30) continue;  // the road's band
            float want = drawn_height(drawn, x, z) + 1;
            ASSERT_FALSE(std::isnan(want));
            EXPECT_NEAR(solid_at(x, z), want, 0.01f) << "at " << x << ", " << z;
            ++checked;
        }
    EXPECT_GT(checked, 300);

    // On the band the road's collider is what is hit; the ground is sunk well below it.
    EXPECT_NEAR(solid_at(2, -100), 2, 0.01f);
    EXPECT_EQ(hit.collider->game_object().name(), "Road");
    eng::QueryOptions from_below;
    // Starts at y 1.5, under the deck at 2, so the ray cannot meet the road and the ground below
    // answers. The limit works out at y -0.3.
    EXPECT_TRUE(eng::Physics::raycast({2, 1.5f, -100}, {0, -1, 0}, 10, hit, from_below));
    EXPECT_EQ(hit.collider->game_object().name(), "Ground");
    EXPECT_LT(hit.point.y, 2 - 0.3f - 2.0f) << "sunk out of the way of the wheels";
    // Past the band, and beside the bridge, the ground is the drawn one.
    EXPECT_NEAR(solid_at(24, -100), drawn_height(drawn, 24, -100) + 1, 0.01f);
    EXPECT_LT(solid_at(2, 75), 2.0f - road->bridge_depth + 1.0f) << "the valley under a bridge is ground too";
    EXPECT_NEAR(solid_at(2, 75), drawn_height(drawn, 2, 75) + 1, 0.01f);

    // A scene that brings its own collider, or turns it off, gets none made.
    eng::GameObject* other = eng::GameObject::create("Other");
    auto* off = other->add_component<eng::Terrain>();
    off->collider = false;
    rt.frames(1, 1.0 / 60);
    EXPECT_EQ(other->get_component<eng::HeightfieldCollider>(), nullptr);
}

TEST(Road, TheFarVersionKeepsThePartsAndTheOutlineWithFewerTriangles) {
    eng::Runtime rt;
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    road->points = {{0, 0, 0}, {40, 0, 120}, {0, 0, 240}};
    road->bridges = {{100, 140}};
    eng::Model near = eng::build_road_model(*road, eng::World::forest);
    eng::Model far = eng::build_road_model(*road, eng::World::forest, true);
    // Both versions keep the same part and material lists, so the lines go by a count of 0 and not
    // by removing entry 1.
    ASSERT_EQ(far.mesh.parts.size(), near.mesh.parts.size());
    EXPECT_EQ(far.materials, near.materials);
    EXPECT_LE(far.mesh.parts[0].count * 3, near.mesh.parts[0].count) << "asphalt: every fourth section";
    EXPECT_EQ(far.mesh.parts[1].count, 0u) << "no lines";
    EXPECT_EQ(far.mesh.parts[2].count, near.mesh.parts[2].count) << "every kerb block";
    EXPECT_LE(far.mesh.parts[3].count * 3, near.mesh.parts[3].count) << "shoulders";
    EXPECT_EQ(far.mesh.parts[4].count, near.mesh.parts[4].count) << "the bridge as it is";
    // The same outline: no end falls short, no shoulder reaches onto the bridge.
    EXPECT_NEAR(far.mesh.bounds_min.z, near.mesh.bounds_min.z, 1e-3);
    EXPECT_NEAR(far.mesh.bounds_max.z, near.mesh.bounds_max.z, 1e-3);
    // The bend gets a looser limit, 0.5 against 1e-3, because fewer sections follow the curve and
    // its outermost point may fall between two of them.
    EXPECT_NEAR(far.mesh.bounds_max.x, near.mesh.bounds_max.x, 0.5);
    EXPECT_NEAR(far.mesh.bounds_min.y, near.mesh.bounds_min.y, 1e-3);
}
