// Models drawn on their own carry their coarse version after their own parts
// and show it beyond a distance.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gpu_mesh.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/mesh_library.hpp"
#include "engine/scene/mesh_renderer.hpp"

namespace {

// A round crown on a post, in two slots; a vehicle-like kind, so never merged into a batch.
void lollipop(eng::MeshBuilder& b, eng::Model& m, const eng::MeshRequest&) {
    b.cylinder({0, 0, 0}, 0.3f, 0.3f, 3, 12);  // 48 triangles, 24 far
    // Closing a part ends the run of triangles built so far and gives it its material, so the post
    // is part 0 and the crown part 1.
    eng::models::close_part(b, m, eng::models::plain({0.5f, 0.3f, 0.1f, 1}));
    b.ball({0, 4, 0}, {2, 2, 2}, 1);  // 80 triangles, 20 far
    eng::models::close_part(b, m, eng::models::plain({0.2f, 0.7f, 0.2f, 1}));
}

// Registering the kind by name lets build_model and a MeshRenderer both ask for "test_lollipop".
ENG_MESH_KINDS() { eng::register_mesh_kind("test_lollipop", {.build = lollipop, .blob_shadow = true}); }

eng::Model built(int coarse) {
    eng::Model m;
    // Coarse 0 is the full shape, 1 the far one and 2 the farther one. The post has 12, 6 and 3
    // sides at four triangles a side: 48, 24 and 12.
    eng::build_model("test_lollipop", 0, {1, 1, 1}, eng::World::forest, m, coarse);
    return m;
}

TEST(FarModels, TheFarVersionFollowsTheNearPartsWhenItMatchesAndSavesTriangles) {
    eng::GpuModel gm;
    gm.model = built(0);
    const eng::Model far = built(1);
    ASSERT_TRUE(eng::append_far_version(gm, far.mesh, 150));
    // Two near parts, then two far ones in the same order: part i has its far version at i +
    // far_parts.
    ASSERT_EQ(gm.model.mesh.parts.size(), 4u);
    EXPECT_EQ(gm.far_parts, 2u);
    EXPECT_EQ(gm.far_from, 150);
    // Offsets and counts are in vertices, three a triangle: the far post starts at 128 * 3 = 384
    // and is 72 long.
    EXPECT_EQ(gm.model.mesh.parts[2].first, (48u + 80u) * 3);
    EXPECT_EQ(gm.model.mesh.parts[2].count, 24u * 3);
    EXPECT_EQ(gm.model.mesh.parts[3].count, 20u * 3);
    EXPECT_EQ(gm.model.mesh.vertices.size(), (48u + 80u + 24u + 20u) * 3);
    EXPECT_EQ(gm.model.materials.size(), 2u) << "the far parts show the near parts' materials";
    EXPECT_FALSE(eng::append_far_version(gm, far.mesh, 150)) << "only once";

    struct Case {
        const char* what;
        eng::Model model, far;
    } refused[] = {{"not fewer triangles", built(0), built(0)}, {"other parts", built(0), [] {
                                                                     // Only the part list is shortened, so this far model
                                                                     // has one part against two and cannot be paired with
                                                                     // the near one.
                                                                     eng::Model one = built(1);
                                                                     one.mesh.parts.pop_back();
                                                                     return one;
                                                                 }()}};
    for (Case& c : refused) {
        SCOPED_TRACE(c.what);
        eng::GpuModel plain;
        plain.model = c.model;
        EXPECT_FALSE(eng::append_far_version(plain, c.far.mesh, 150));
        // A refusal must leave the model as it was, since a half-added version would shift the
        // part indices used for drawing.
        EXPECT_EQ(plain.model.mesh.parts.size(), 2u);
        EXPECT_EQ(plain.far_parts, 0u);
    }
}

TEST(FarModels, TheFartherVersionFollowsTheFarOneWhenItMatchesAndSavesTriangles) {
    auto with_far = [] {
        eng::GpuModel gm;
        gm.model = built(0);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this lambda
        // returns a model.
        EXPECT_TRUE(eng::append_far_version(gm, built(1).mesh, 150));
        return gm;
    };
    eng::GpuModel gm = with_far();
    ASSERT_TRUE(eng::append_farther_version(gm, built(2).mesh, 300));
    ASSERT_EQ(gm.model.mesh.parts.size(), 6u);
    EXPECT_EQ(gm.farther_from, 300);
    EXPECT_EQ(gm.model.mesh.parts[4].count, 3u * 3 * 4) << "the post: three sides";
    // The shift is added to a near part's index. At 200, past 150 but not 300, part 1 is drawn
    // from part 3; at 400 it is drawn from part 5.
    EXPECT_EQ(gm.version_shift(200), 2u);
    EXPECT_EQ(gm.version_shift(400), 4u);
    EXPECT_FALSE(eng::append_farther_version(gm, built(2).mesh, 300)) << "only once";

    // A farther version no smaller than the far one is no use.
    eng::Model same = built(1);
    // Both versions have 24 + 20 = 44 triangles, so nothing would be saved.
    eng::GpuModel refused = with_far();
    EXPECT_FALSE(eng::append_farther_version(refused, same.mesh, 300)) << "not fewer triangles";
    eng::GpuModel bare;
    bare.model = built(0);
    EXPECT_FALSE(eng::append_farther_version(bare, built(2).mesh, 300)) << "no far version before it";
    EXPECT_EQ(refused.model.mesh.parts.size(), 4u);
    EXPECT_EQ(refused.farther_from, 0);
}

TEST(FarModels, AModelBeyondTheFarDistanceDrawsItsCoarseVersion) {
    // The same model in front of the camera, near and well past the far distance;
    // a posed figure (the rider) keeps its parts' places and coarsens their shapes.
    auto triangles_at = [](const char* mesh, float z, eng::RenderStats& out, std::string& why) {
        // A fresh runtime for each distance keeps objects and drawing state of one measurement out
        // of the next.
        eng::Runtime rt;
        rt.display().quality_level = 1;
        eng::GameObject::create("Camera")->add_component<eng::Camera>()->transform().set_position({0, 4, 0});
        auto* r = eng::GameObject::create("Thing")->add_component<eng::MeshRenderer>();
        r->mesh = mesh;
        r->transform().set_position({0, 0, z});
        rt.frame(1.0 / 60);
        eng::PixelImage img;
        if (!eng::render_to_image(rt, 64, 36, img, why)) return false;
        // Copied out, because the runtime and its renderer are gone once the lambda returns.
        out = rt.service<eng::FrameRenderer>().stats();
        return true;
    };
    for (const char* mesh : {"test_lollipop", "rider"}) {
        SCOPED_TRACE(mesh);
        eng::RenderStats near, far, farther;
        std::string why;
        // Only the first picture may skip the test. Once one has been drawn, a later failure is a
        // real one.
        if (!triangles_at(mesh, 30, near, why)) GTEST_SKIP() << "cannot draw offscreen: " << why;
        ASSERT_TRUE(triangles_at(mesh, 250, far, why)) << why;
        ASSERT_TRUE(triangles_at(mesh, 400, farther, why)) << why;
        // Equal object counts show that the triangles fell because the shapes got coarser, not
        // because the model was dropped at a distance.
        EXPECT_EQ(near.objects, far.objects);
        EXPECT_EQ(near.objects, farther.objects);
        if (std::string(mesh) == "test_lollipop") {
            EXPECT_EQ(near.draw_calls, far.draw_calls) << "every part still drawn";
            EXPECT_EQ(near.draw_calls, farther.draw_calls);
            // Taking the difference cancels whatever else is drawn the same in both pictures. Here
            // it is 128 - 44 = 84.
            EXPECT_EQ(near.triangles - far.triangles, (48u + 80u) - (24u + 20u));
            // Only the post still shrinks, from 24 to 12; the ball stays at its 20 triangles.
            EXPECT_EQ(far.triangles - farther.triangles, 24u - 12u);
        } else {
            EXPECT_EQ(near.draw_calls, far.draw_calls) << "every part still drawn";
            // The rider's counts are not fixed by this test, so only their order is checked.
            EXPECT_LT(far.triangles, near.triangles);
            EXPECT_LT(farther.triangles, far.triangles);
        }
    }
}

}  // namespace
