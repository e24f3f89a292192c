// The ground in culled chunks, and the window's first frame not waiting for it.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/gpu_mesh.hpp"
#include "engine/render/offscreen_gl.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/road_geometry.hpp"
#include "engine/scene/road_mesh.hpp"
#include "engine/scene/terrain.hpp"

namespace {

TEST(GroundChunks, EveryTriangleLandsInOneChunkThatHoldsIt) {
    eng::Runtime rt;
    auto* ground = eng::GameObject::create("Ground")->add_component<eng::Terrain>();
    ground->size = {300, 180};
    ground->cell = 10;
    eng::Model m = eng::build_terrain_model(*ground, eng::World::forest);
    const std::size_t vertices = m.mesh.vertices.size();
    // The split regroups the triangles inside the mesh itself and returns the bounds of each
    // chunk. 180 m at 100 m a chunk rounds up to two rows.
    std::vector<eng::PartBounds> chunks = eng::split_into_chunks(m.mesh, 100);
    ASSERT_EQ(chunks.size(), 6u);  // 3 x 2 chunks of 100 m
    ASSERT_EQ(m.mesh.parts.size(), chunks.size());
    // The same number of vertices as before: a triangle crossing a chunk border is neither cut nor
    // copied.
    EXPECT_EQ(m.mesh.vertices.size(), vertices);
    std::size_t covered = 0;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        const eng::MeshPart& part = m.mesh.parts[c];
        // Each part must start where the last one ended. With the total checked at the end, this
        // proves that the parts cover the vertices with no gap or overlap.
        EXPECT_EQ(part.first, covered) << "chunks follow one another";
        EXPECT_EQ(part.count % 3, 0u);
        EXPECT_EQ(chunks[c].slot, 0u);
        covered += part.count;
        // The radius must reach the outermost corner, or a chunk could be culled while part of it
        // is still in view. The small margin allows for float rounding.
        for (std::uint32_t v = part.first; v < part.first + part.count; ++v)
            EXPECT_LE(eng::distance(m.mesh.vertices[v].position, chunks[c].centre), chunks[c].radius + 1e-3f);
    }
    EXPECT_EQ(covered, vertices);
}

TEST(GroundChunks, ACachedModelLetsItsVerticesGoOnceUploaded) {
    std::string error;
    // A context must be current before the GL functions can be loaded, so these two steps keep
    // this order.
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    if (!eng::load_gl_for_current_context(error)) GTEST_SKIP() << error;
    eng::Runtime rt;
    auto* ground = eng::GameObject::create("Ground")->add_component<eng::Terrain>();
    ground->size = {300, 180};
    eng::ModelCache cache;
    // The callback builds the model and returns true for success; the last argument is the chunk
    // size that splits it.
    eng::GpuModel* gm = cache.get(
        "ground", 0,
        [&](eng::Model& out) {
            out = eng::build_terrain_model(*ground, eng::World::forest);
            return true;
        },
        100);
    ASSERT_NE(gm, nullptr);
    EXPECT_GT(gm->gpu->vertex_count(), 0u);
    // Capacity and not size, since a cleared vector would still hold its memory. Code that runs
    // after the upload cannot read the vertices here.
    EXPECT_EQ(gm->model.mesh.vertices.capacity(), 0u);
    // The parts outlive the vertices, because they say which range of the uploaded buffer belongs
    // to which chunk.
    EXPECT_EQ(gm->model.mesh.parts.size(), gm->chunks.size());
}

TEST(GroundChunks, TheWindowsFirstFrameLeavesTheGroundForTheNext) {
    std::string error;
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    eng::Runtime rt;
    auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
    // The camera looks along +z, so from the ground's near edge the ground lies in view. The zero
    // below then means that it was put off, not culled.
    cam->transform().set_position({0, 20, -150});
    auto* ground = eng::GameObject::create("Ground")->add_component<eng::Terrain>();
    ground->size = {300, 300};
    rt.frame(1.0 / 60);
    eng::FrameRenderer& fr = rt.service<eng::FrameRenderer>();
    ASSERT_TRUE(fr.ready(error)) << error;
    // Framebuffer 0 is the window's own, the case in which the ground may come late.
    eng::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    fr.render(rt, 16, 16, 0);
    EXPECT_EQ(fr.stats().triangles, 0u);
    // No rt.frame runs in between, so it is the second render that brings the ground, not a new
    // simulation step.
    fr.render(rt, 16, 16, 0);
    EXPECT_GT(fr.stats().triangles, 0u);
}

TEST(GroundChunks, AnOffscreenPictureHasTheGroundAndTheRoadAtOnce) {
    std::string error;
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    eng::Runtime rt;
    auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
    cam->transform().set_position({0, 20, -150});
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    road->points = {{0, 1, -150}, {0, 1, 150}};
    auto* ground = eng::GameObject::create("Ground")->add_component<eng::Terrain>();
    ground->size = {300, 300};
    ground->road = road;
    rt.frame(1.0 / 60);
    eng::PixelImage img;
    // A picture is rendered for one result, so it cannot leave the ground for later as the window
    // does.
    ASSERT_TRUE(eng::render_to_image(rt, 32, 32, img, error)) << error;
    // The road and the ground, both present after a single call.
    EXPECT_EQ(rt.service<eng::FrameRenderer>().stats().objects, 2);
}

}  // namespace

namespace {

TEST(GroundChunks, AFarVersionFollowsEachChunkWithTheTrianglesOfItsSquareAndPart) {
    eng::Runtime rt;
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    // The bend at x = 60 makes the road cross chunk squares in both directions.
    road->points = {{0, 0, 0}, {60, 0, 150}, {0, 0, 300}};
    eng::Model near = eng::build_road_model(*road, eng::World::forest);
    const eng::Model far = eng::build_road_model(*road, eng::World::forest, true);
    std::vector<eng::PartBounds> plain_chunks;
    {
        // Splitting changes the mesh it is given, so the plain split works on a copy and leaves
        // the near mesh whole for the second one.
        eng::Model copy = near;
        plain_chunks = eng::split_into_chunks(copy.mesh, 60);
    }
    std::vector<eng::PartBounds> chunks = eng::split_into_chunks(near.mesh, 60, &far.mesh);
    ASSERT_EQ(chunks.size(), plain_chunks.size()) << "the near chunks are as without a far version";
    // Near parts come first and far parts after them in the same order: with 10 chunks, chunk 3
    // would have its far version in part 13. An empty far part keeps its place, so the indices
    // still match.
    ASSERT_EQ(near.mesh.parts.size(), 2 * chunks.size());
    std::size_t far_corners = 0;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        const eng::MeshPart& part = near.mesh.parts[c + chunks.size()];
        far_corners += part.count;
        // One sphere serves both versions of a chunk, so it has to hold the far corners too, even
        // where the coarser shape reaches beyond the near one.
        for (std::uint32_t v = part.first; v < part.first + part.count; ++v)
            EXPECT_LE(eng::distance(near.mesh.vertices[v].position, chunks[c].centre), chunks[c].radius + 1e-3f);
        // Lines have no far version: their chunks draw nothing from afar.
        if (chunks[c].slot == 1) {
            // Slot 1 holds the lines.
            EXPECT_EQ(part.count, 0u);
        }
    }
    // Counted from the far model before it was split, so a far triangle whose square and slot have
    // no near chunk would show up as a shortfall.
    std::size_t wanted = 0;
    for (const eng::MeshPart& p : far.mesh.parts) wanted += p.count;
    EXPECT_EQ(far_corners, wanted) << "no far triangle is lost";
}

}  // namespace
