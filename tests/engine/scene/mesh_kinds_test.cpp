// Mesh kinds come from registration blocks, so the engine knows a kind only by
// its name: a kind registered here builds, scales and dresses like the game's.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/scene/mesh_library.hpp"

namespace {

// Two parts: a 1 m cube (its colour from the world it stands in) and a thin plate.
void crate(eng::MeshBuilder& b, eng::Model& m, const eng::MeshRequest& r) {
    // Snow gives a red channel of 255 and the other worlds 150, which lets a test tell from one
    // vertex whether the world arrived.
    b.set_color(r.world == eng::World::snow ? eng::Color{1, 1, 1, 1} : eng::rgb(150, 100, 50));
    // Centred at half its height, the cube stands on y = 0. The plate below spans 1.0 to 1.1, so
    // the whole crate is 1.1 high.
    b.box({0, 0.5f, 0}, {1, 1, 1});
    // Closes what was built since the previous close into one part and gives it this material, so
    // part and material indices stay in step.
    eng::models::close_part(b, m, eng::models::named("Rock_Desert"));
    b.box({0, 1.05f, 0}, {1, 0.1f, 1});
    eng::models::close_part(b, m, eng::models::plain({0.2f, 0.4f, 0.6f, 1}));
}

ENG_MESH_KINDS() {
    eng::register_mesh_kind("test_crate", {.build = crate, .detail = true});
    // The same builder without the automatic scaling. It never reads the requested size, so this
    // kind stays 1.1 high whatever is asked for.
    eng::register_mesh_kind("test_sized_crate", {.build = crate, .sized = true});
}

}  // namespace

TEST(MeshKinds, ARegisteredKindBuildsAndIsScaledBySize) {
    ASSERT_TRUE(eng::is_mesh_kind("test_crate"));
    eng::Model m;
    // Three different factors, so a mixed-up axis would show: the unit crate becomes 2 wide, 3 *
    // 1.1 = 3.3 high and 4 deep.
    ASSERT_TRUE(eng::build_model("test_crate", 0, {2, 3, 4}, eng::World::forest, m));
    ASSERT_EQ(m.mesh.parts.size(), 2u) << "one part per closed slot, no empty tail";
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].name, "Rock_Desert");
    EXPECT_NEAR(m.mesh.bounds_max.x - m.mesh.bounds_min.x, 2, 1e-4);
    EXPECT_NEAR(m.mesh.bounds_max.y, 3 * 1.1f, 1e-4);
    EXPECT_NEAR(m.mesh.bounds_max.z - m.mesh.bounds_min.z, 4, 1e-4);

    ASSERT_TRUE(eng::build_model("test_sized_crate", 0, {2, 3, 4}, eng::World::forest, m));
    EXPECT_NEAR(m.mesh.bounds_max.y, 1.1f, 1e-4) << "a sized kind reads the size itself";

    eng::Model snowy;
    ASSERT_TRUE(eng::build_model("test_crate", 0, {1, 1, 1}, eng::World::snow, snowy));
    EXPECT_EQ(snowy.mesh.vertices[0].color[0], 255) << "the world reaches the builder";
}

TEST(MeshKinds, TheFirstRegistrationOfANameWins) {
    // This builder makes nothing, so had it replaced the first one, the build below would not have
    // two parts.
    EXPECT_FALSE(eng::register_mesh_kind("test_crate", {.build = [](auto&, auto&, const eng::MeshRequest&) {}}));
    // The engine's own kinds are protected in the same way: box still builds its 6 faces of 2
    // triangles.
    EXPECT_FALSE(eng::register_mesh_kind("box", {}));
    eng::Model m;
    ASSERT_TRUE(eng::build_model("test_crate", 0, {1, 1, 1}, eng::World::forest, m));
    EXPECT_EQ(m.mesh.parts.size(), 2u);
    ASSERT_TRUE(eng::build_model("box", 0, {1, 1, 1}, eng::World::forest, m));
    EXPECT_EQ(m.mesh.triangle_count(), 12u);
}

TEST(MeshKinds, FlagsDefaultsAndTheList) {
    eng::Runtime rt;
    EXPECT_TRUE(eng::is_detail_kind("test_crate"));
    EXPECT_FALSE(eng::is_detail_kind("test_sized_crate"));
    EXPECT_FALSE(eng::is_detail_kind("spaceship"));
    EXPECT_FALSE(eng::is_posed_kind("test_crate"));
    // Slot 1 is the plate, whose plain colour has a blue of 0.6. The crate closes only slots 0 and
    // 1, so slot 2 gets the default material, as an unknown kind does.
    EXPECT_NEAR(eng::default_material("test_crate", 0, 1).color.b, 0.6f, 1e-6);
    EXPECT_EQ(eng::default_material("test_crate", 0, 2).name, eng::models::named("Default").name) << "no such slot";
    EXPECT_EQ(eng::default_material("spaceship", 0, 0).name, eng::models::named("Default").name);

    std::vector<std::string> kinds = eng::mesh_kinds();
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
    for (const char* k : {"box", "sphere", "cylinder", "cone", "plane", "quad", "test_crate"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
}
