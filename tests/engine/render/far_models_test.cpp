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
    eng::models::close_part(b, m, eng::models::plain({0.5f, 0.3f, 0.1f, 1}));
    b.ball({0, 4, 0}, {2, 2, 2}, 1);  // 80 triangles, 20 far
    eng::models::close_part(b, m, eng::models::plain({0.2f, 0.7f, 0.2f, 1}));
}

ENG_MESH_KINDS() { eng::register_mesh_kind("test_lollipop", {.build = lollipop, .blob_shadow = true}); }

eng::Model built(bool coarse) {
    eng::Model m;
    eng::build_model("test_lollipop", 0, {1, 1, 1}, eng::World::forest, m, coarse);
    return m;
}

TEST(FarModels, TheFarVersionFollowsTheNearPartsWhenItMatchesAndSavesTriangles) {
    eng::GpuModel gm;
    gm.model = built(false);
    const eng::Model far = built(true);
    ASSERT_TRUE(eng::append_far_version(gm, far.mesh, 150));
    ASSERT_EQ(gm.model.mesh.parts.size(), 4u);
    EXPECT_EQ(gm.far_parts, 2u);
    EXPECT_EQ(gm.far_from, 150);
    EXPECT_EQ(gm.model.mesh.parts[2].first, (48u + 80u) * 3);
    EXPECT_EQ(gm.model.mesh.parts[2].count, 24u * 3);
    EXPECT_EQ(gm.model.mesh.parts[3].count, 20u * 3);
    EXPECT_EQ(gm.model.mesh.vertices.size(), (48u + 80u + 24u + 20u) * 3);
    EXPECT_EQ(gm.model.materials.size(), 2u) << "the far parts show the near parts' materials";
    EXPECT_FALSE(eng::append_far_version(gm, far.mesh, 150)) << "only once";

    struct Case {
        const char* what;
        eng::Model model, far;
    } refused[] = {{"not fewer triangles", built(false), built(false)}, {"other parts", built(false), [] {
                                                                             eng::Model one = built(true);
                                                                             one.mesh.parts.pop_back();
                                                                             return one;
                                                                         }()}};
    for (Case& c : refused) {
        SCOPED_TRACE(c.what);
        eng::GpuModel plain;
        plain.model = c.model;
        EXPECT_FALSE(eng::append_far_version(plain, c.far.mesh, 150));
        EXPECT_EQ(plain.model.mesh.parts.size(), 2u);
        EXPECT_EQ(plain.far_parts, 0u);
    }
}

TEST(FarModels, AModelBeyondTheFarDistanceDrawsItsCoarseVersion) {
    // The same model in front of the camera, near and well past the far distance;
    // a posed figure (the rider) keeps its parts' places and coarsens their shapes.
    auto triangles_at = [](const char* mesh, float z, eng::RenderStats& out, std::string& why) {
        eng::Runtime rt;
        rt.display().quality_level = 1;
        eng::GameObject::create("Camera")->add_component<eng::Camera>()->transform().set_position({0, 4, 0});
        auto* r = eng::GameObject::create("Thing")->add_component<eng::MeshRenderer>();
        r->mesh = mesh;
        r->transform().set_position({0, 0, z});
        rt.frame(1.0 / 60);
        eng::PixelImage img;
        if (!eng::render_to_image(rt, 64, 36, img, why)) return false;
        out = rt.service<eng::FrameRenderer>().stats();
        return true;
    };
    for (const char* mesh : {"test_lollipop", "rider"}) {
        SCOPED_TRACE(mesh);
        eng::RenderStats near, far;
        std::string why;
        if (!triangles_at(mesh, 30, near, why)) GTEST_SKIP() << "cannot draw offscreen: " << why;
        ASSERT_TRUE(triangles_at(mesh, 300, far, why)) << why;
        EXPECT_EQ(near.objects, far.objects);
        EXPECT_EQ(near.draw_calls, far.draw_calls) << "every part still drawn";
        if (std::string(mesh) == "test_lollipop")
            EXPECT_EQ(near.triangles - far.triangles, (48u + 80u) - (24u + 20u));
        else
            EXPECT_LT(far.triangles, near.triangles);
    }
}

}  // namespace
