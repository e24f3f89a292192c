// The procedural meshes: every kind builds, faces point outwards, the six bikes
// differ, and unknown kinds are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/runtime.hpp"
#include "engine/scene/mesh_library.hpp"
#include "game/art/figure.hpp"

TEST(MeshLibrary, EveryKindBuildsWithOneMaterialPerPartAndUnitNormals) {
    eng::Runtime rt;
    for (const std::string& kind : eng::mesh_kinds()) {
        SCOPED_TRACE(kind);
        eng::Model m;
        ASSERT_TRUE(eng::build_model(kind, 0, {1, 1, 1}, eng::World::forest, m));
        EXPECT_FALSE(m.mesh.empty());
        EXPECT_EQ(m.mesh.parts.size(), m.materials.size());
        // Vertices are stored three to a triangle with no index list, so a remainder would mean an
        // incomplete triangle.
        EXPECT_EQ(m.mesh.vertices.size() % 3, 0u);
        std::size_t counted = 0;
        for (const eng::MeshPart& p : m.mesh.parts) counted += p.count;
        // Each part draws its own run of vertices, and the runs must add up to the whole buffer:
        // parts of 24 and 12 need exactly 36 vertices.
        EXPECT_EQ(counted, m.mesh.vertices.size());
        // ASSERT ends the test at the first bad normal instead of reporting thousands. Lighting
        // relies on unit length.
        for (const eng::Vertex& v : m.mesh.vertices) ASSERT_NEAR(eng::length(v.normal), 1.0f, 1e-3f);
    }
}

TEST(MeshLibrary, ClosedShapesFaceOutwards) {
    // The renderer culls back faces: a face turned inwards would vanish.
    for (bool coarse : {false, true})
        for (const char* kind : {"box", "sphere", "cylinder", "cone"}) {
            SCOPED_TRACE(std::string(kind) + (coarse ? " far" : ""));
            eng::Model m;
            ASSERT_TRUE(eng::build_model(kind, 0, {2, 3, 2}, eng::World::forest, m, coarse));
            const auto& v = m.mesh.vertices;
            for (std::size_t i = 0; i < v.size(); i += 3) {
                // These shapes are convex and surround the origin, so the vector from the origin
                // to a face's centre points outwards. A positive dot product means that the stored
                // normal does too.
                eng::Vec3 centroid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
                EXPECT_GT(eng::dot(v[i].normal, centroid), 0.0f) << "face " << i / 3;
                // The cross product of two edges gives the direction implied by the vertex order.
                // It must agree with the normal, because culling goes by the vertex order while
                // lighting uses the normal.
                eng::Vec3 winding = eng::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
                EXPECT_GT(eng::dot(winding, v[i].normal), 0.0f) << "face " << i / 3;
            }
        }
}

TEST(MeshLibrary, EveryKindsFarVersionHasItsPartsAndOutlineWithFewerTriangles) {
    eng::Runtime rt;
    // Some kinds change with the world, such as world_tree, so each world is built to cover all
    // their shapes.
    for (eng::World world : {eng::World::forest, eng::World::desert, eng::World::snow})
        for (const std::string& kind : eng::mesh_kinds()) {
            SCOPED_TRACE(kind + " in world " + std::to_string(int(world)));
            eng::Model near, far;
            ASSERT_TRUE(eng::build_model(kind, 0, {1, 1, 1}, world, near));
            ASSERT_TRUE(eng::build_model(kind, 0, {1, 1, 1}, world, far, true));
            // The part counts must match before the loop below indexes both meshes. It also lets
            // the near and far versions use the same part numbers.
            ASSERT_EQ(far.mesh.parts.size(), near.mesh.parts.size());
            EXPECT_LE(far.mesh.vertices.size(), near.mesh.vertices.size());
            // Vertex counts may differ between the versions, but a part must not vanish in one and
            // be present in the other.
            for (std::size_t p = 0; p < near.mesh.parts.size(); ++p)
                EXPECT_EQ(far.mesh.parts[p].count == 0, near.mesh.parts[p].count == 0) << "part " << p;
            // Within a few per cent each way: nothing thin is lost, nothing round shrinks.
            eng::Vec3 size = near.mesh.bounds_max - near.mesh.bounds_min;
            eng::Vec3 lo = far.mesh.bounds_min - near.mesh.bounds_min, hi = far.mesh.bounds_max - near.mesh.bounds_max;
            // The allowed shift is a tenth of the near box's diagonal, so it grows with the model.
            // A box of 3 by 4 by 12 has a diagonal of 13, and each side may move by up to 1.3.
            for (float d : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) EXPECT_LE(std::fabs(d), 0.1f * eng::length(size));
        }
    // What the far distance is for: the things drawn on their own cost far less.
    for (const char* kind : {"car", "truck", "ambulance", "bike", "world_tree", "tree", "pine"}) {
        SCOPED_TRACE(kind);
        eng::Model near, far;
        eng::build_model(kind, 0, {1, 1, 1}, eng::World::forest, near);
        eng::build_model(kind, 0, {1, 1, 1}, eng::World::forest, far, true);
        // Multiplying both sides avoids integer division. The far version must have under three
        // quarters of the near triangles: for 400 near ones, at most 299. The loop above also
        // accepts equal counts, which suits plain shapes.
        EXPECT_LT(far.mesh.triangle_count() * 4, near.mesh.triangle_count() * 3);
    }
}

TEST(MeshLibrary, PlainShapesTakeTheSizeAndPropsScaleWithIt) {
    eng::Model box, small_tree, big_tree;
    ASSERT_TRUE(eng::build_model("box", 0, {2, 4, 6}, eng::World::forest, box));
    // For a plain shape the size is the measured extent in each direction, whereas for the tree
    // below it multiplies the natural size.
    EXPECT_NEAR(box.mesh.bounds_max.x - box.mesh.bounds_min.x, 2, 1e-4);
    EXPECT_NEAR(box.mesh.bounds_max.y - box.mesh.bounds_min.y, 4, 1e-4);
    EXPECT_NEAR(box.mesh.bounds_max.z - box.mesh.bounds_min.z, 6, 1e-4);
    ASSERT_TRUE(eng::build_model("tree", 0, {1, 1, 1}, eng::World::forest, small_tree));
    ASSERT_TRUE(eng::build_model("tree", 0, {2, 2, 2}, eng::World::forest, big_tree));
    // Comparing just the tops works because the base is at height 0, as the next check confirms. A
    // tree standing lower or higher would not be measured by its top alone.
    EXPECT_NEAR(big_tree.mesh.bounds_max.y, 2 * small_tree.mesh.bounds_max.y, 1e-3);
    EXPECT_NEAR(small_tree.mesh.bounds_min.y, 0, 1e-3) << "props stand on their origin";
}

TEST(MeshLibrary, SixBikesDifferInShapeAndColour) {
    // A set drops duplicates, so six entries at the end mean six different bikes. A shape is the
    // length in hundredths paired with the vertex count: two bikes may share one of these, but not
    // both.
    std::set<std::pair<int, int>> shapes;
    std::set<std::tuple<int, int, int>> paints;
    for (int v = 0; v < 6; ++v) {
        eng::Model m;
        ASSERT_TRUE(eng::build_model("bike", v, {1, 1, 1}, eng::World::forest, m));
        eng::Vec3 extent = m.mesh.bounds_max - m.mesh.bounds_min;
        shapes.insert({int(std::lround(extent.z * 100)), int(m.mesh.vertices.size())});
        eng::Color paint = m.materials[0].color;
        // Colours are reduced to whole steps out of 255, so paints that differ by less than a step
        // can count as the same.
        paints.insert({int(paint.r * 255), int(paint.g * 255), int(paint.b * 255)});
    }
    EXPECT_EQ(shapes.size(), 6u);
    EXPECT_EQ(paints.size(), 6u);
    eng::Model wrapped, first;
    // With six variants, number 6 comes round to number 0.
    eng::build_model("bike", 6, {1, 1, 1}, eng::World::forest, wrapped);
    eng::build_model("bike", 0, {1, 1, 1}, eng::World::forest, first);
    EXPECT_EQ(wrapped.mesh.vertices.size(), first.mesh.vertices.size()) << "variants wrap around";
}

TEST(MeshLibrary, WorldPropsDressForTheSky) {
    // The world kinds pick their shape from the world passed in, and same_as names the fixed kind
    // expected there. The vertex count serves as the shape's fingerprint.
    struct Case {
        eng::World world;
        const char* same_as;
    } cases[] = {{eng::World::forest, "tree"}, {eng::World::desert, "cactus"}, {eng::World::snow, "snowy_pine"}};
    for (const Case& c : cases) {
        eng::Model auto_tree, expected;
        ASSERT_TRUE(eng::build_model("world_tree", 0, {1, 1, 1}, c.world, auto_tree));
        ASSERT_TRUE(eng::build_model(c.same_as, 0, {1, 1, 1}, c.world, expected));
        EXPECT_EQ(auto_tree.mesh.vertices.size(), expected.mesh.vertices.size()) << c.same_as;
    }
    eng::Model forest_rock, desert_rock;
    eng::build_model("world_rock", 0, {1, 1, 1}, eng::World::forest, forest_rock);
    eng::build_model("world_rock", 0, {1, 1, 1}, eng::World::desert, desert_rock);
    // For the rock the material name is compared, since this is where the world shows in its look.
    EXPECT_NE(forest_rock.materials[0].name, desert_rock.materials[0].name);
    // The world's word is found at either end of the name and in either case: Sky_Desert gives
    // desert and snowSkybox gives snow.
    EXPECT_EQ(eng::world_of_sky("Sky_Desert"), eng::World::desert);
    EXPECT_EQ(eng::world_of_sky("snowSkybox"), eng::World::snow);
    EXPECT_EQ(eng::world_of_sky(""), eng::World::forest);
}

TEST(MeshLibrary, UnknownKindIsRefused) {
    eng::Model m;
    // A refusal returns false and leaves the model empty, so a caller that goes on to read the
    // mesh finds nothing to draw.
    EXPECT_FALSE(eng::build_model("spaceship", 0, {1, 1, 1}, eng::World::forest, m));
    EXPECT_TRUE(m.mesh.empty());
    EXPECT_FALSE(eng::is_mesh_kind("spaceship"));
    EXPECT_TRUE(eng::is_mesh_kind("rider"));
}

TEST(MeshLibrary, TrafficNamesHaveDistinctVehicles) {
    // The vertex count stands for the vehicle's shape, so three entries mean that no two names
    // share a mesh.
    std::set<std::size_t> sizes;
    for (const char* kind : {"car", "truck", "ambulance"}) {
        eng::Model m;
        ASSERT_TRUE(eng::build_model(kind, 0, {1, 1, 1}, eng::World::forest, m));
        sizes.insert(m.mesh.vertices.size());
        EXPECT_GT(m.mesh.bounds_max.z - m.mesh.bounds_min.z, 3.5f) << kind << " is car-sized";
    }
    EXPECT_EQ(sizes.size(), 3u);
    eng::Model truck, car;
    eng::build_model("truck", 0, {1, 1, 1}, eng::World::forest, truck);
    eng::build_model("car", 0, {1, 1, 1}, eng::World::forest, car);
    // The car is already known to be longer than 3.5, so the truck must be longer than 7.
    EXPECT_GT(truck.mesh.bounds_max.z - truck.mesh.bounds_min.z, 2 * (car.mesh.bounds_max.z - car.mesh.bounds_min.z));
}

TEST(MeshLibrary, FigureModelHasAPartPerBodyPart) {
    eng::Model rider = art::figure_model(art::FigureKind::rider, 0);
    art::FigurePose pose;
    // Posing pairs matrices with parts by index, so a body part added to the model needs a matrix
    // as well as a material.
    EXPECT_EQ(rider.mesh.parts.size(), art::figure_part_matrices(art::FigureKind::rider, pose).size());
    EXPECT_EQ(rider.mesh.parts.size(), rider.materials.size());
}
