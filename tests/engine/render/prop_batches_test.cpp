// Standing props merged per square and material: what joins a batch, what the
// merged vertices look like, and when a square is merged again.
#include <gtest/gtest.h>

#include "engine/render/frame_renderer.hpp"
#include "engine/render/offscreen_gl.hpp"
#include "engine/render/prop_batches.hpp"

namespace {

// One triangle facing +y in slot 0, white, uv (0,0) (1,0) (0,1).
eng::Model triangle(eng::Color tint = {1, 1, 1, 1}, std::string texture = "") {
    eng::Model m;
    for (eng::Vec3 p : {eng::Vec3{0, 0, 0}, eng::Vec3{0, 0, 1}, eng::Vec3{1, 0, 0}}) {
        eng::Vertex v;
        v.position = p;
        v.normal = {0, 1, 0};
        v.uv = {p.x, p.z};
        m.mesh.vertices.push_back(v);
    }
    m.mesh.parts.push_back({0, 3});
    m.mesh.compute_bounds();
    eng::Material mat;
    mat.name = "Stone";
    mat.color = tint;
    mat.texture = std::move(texture);
    m.materials.push_back(mat);
    return m;
}

eng::Vec3 face_normal(const eng::Mesh& mesh, std::size_t first) {
    const auto& v = mesh.vertices;
    return eng::cross(v[first + 1].position - v[first].position, v[first + 2].position - v[first].position);
}

TEST(PropBatches, MergedPiecesAreInWorldSpaceWithTintTilingAndWindingBaked) {
    eng::Model tri = triangle();
    eng::PropPiece moved{&tri, 1, 0, eng::Mat4::translation({10, 2, 0})};
    moved.tint = {0.5f, 1, 0, 1};
    moved.uv_scale = {2, 2};
    moved.uv_offset = {0.25f, 0};
    // Mirrored along x: the triangle must still face the same way as the original.
    eng::PropPiece mirrored{&tri, 1, 0, eng::Mat4::scaling({-1, 1, 1})};
    eng::Mesh out = eng::merge_pieces({moved, mirrored});

    ASSERT_EQ(out.vertices.size(), 6u);
    ASSERT_EQ(out.parts.size(), 2u);
    EXPECT_EQ(out.parts[0].count, 6u);
    EXPECT_EQ(out.vertices[0].position, (eng::Vec3{10, 2, 0}));
    EXPECT_EQ(out.vertices[0].color[0], 128);
    EXPECT_EQ(out.vertices[0].color[1], 255);
    EXPECT_EQ(out.vertices[0].color[2], 0);
    EXPECT_FLOAT_EQ(out.vertices[2].uv.x, 2.25f);
    const float original = eng::dot(face_normal(tri.mesh, 0), {0, 1, 0});
    EXPECT_GT(eng::dot(face_normal(out, 0), {0, 1, 0}) * original, 0);
    EXPECT_GT(eng::dot(face_normal(out, 3), {0, 1, 0}) * original, 0) << "the mirrored copy keeps its facing";
    EXPECT_NEAR(eng::length(out.vertices[3].normal), 1, 1e-4f);
    EXPECT_EQ(out.bounds_min, (eng::Vec3{-1, 0, 0}));
    EXPECT_EQ(out.bounds_max, (eng::Vec3{11, 2, 1}));
}

TEST(PropBatches, LargePiecesGoFirstAndASecondPartHoldsOnlyThem) {
    eng::Model tri = triangle();
    eng::PropPiece small{&tri, 1, 0, eng::Mat4::translation({0, 0, 0})};
    eng::PropPiece large{&tri, 1, 0, eng::Mat4::translation({50, 0, 0}) * eng::Mat4::scaling({4, 4, 4})};
    eng::Mesh out = eng::merge_pieces({small, large, small}, 1.5f);
    ASSERT_EQ(out.parts.size(), 2u);
    EXPECT_EQ(out.parts[0].count, 9u);
    EXPECT_EQ(out.parts[1].first, 0u) << "without far versions the far part is the large pieces themselves";
    EXPECT_EQ(out.parts[1].count, 3u);
    EXPECT_EQ(out.vertices[0].position, (eng::Vec3{50, 0, 0}));
}

TEST(PropBatches, TheFarPartIsMadeOfTheLargePiecesFarVersions) {
    // Two slots near; the far version has the same slots, with the second one tinted to tell it apart.
    eng::Model two = triangle(), far = triangle();
    two.mesh.vertices.insert(two.mesh.vertices.end(), two.mesh.vertices.begin(), two.mesh.vertices.end());
    two.mesh.vertices.insert(two.mesh.vertices.end(), two.mesh.vertices.begin(), two.mesh.vertices.begin() + 3);
    two.mesh.parts = {{0, 3}, {3, 6}};
    far.mesh.vertices.insert(far.mesh.vertices.end(), far.mesh.vertices.begin(), far.mesh.vertices.end());
    far.mesh.parts = {{0, 3}, {3, 3}};
    for (std::size_t i = 3; i < 6; ++i) far.mesh.vertices[i].color[0] = 10;
    eng::PropPiece small{&two, 1, 1, eng::Mat4::translation({0, 0, 0})};
    small.far = &far;
    eng::PropPiece large{&two, 1, 1, eng::Mat4::translation({50, 0, 0}) * eng::Mat4::scaling({4, 4, 4})};
    large.far = &far;
    eng::PropPiece no_far = large;
    no_far.far = nullptr;
    eng::Mesh out = eng::merge_pieces({small, large, no_far}, 1.5f);
    ASSERT_EQ(out.parts.size(), 2u);
    EXPECT_EQ(out.parts[0].count, 18u) << "near: every piece's own slot";
    EXPECT_EQ(out.parts[1].first, 18u);
    EXPECT_EQ(out.parts[1].count, 3u + 6u) << "far: the large one's far slot, and the other large one as it is";
    ASSERT_EQ(out.vertices.size(), 27u);
    EXPECT_EQ(out.vertices[18].color[0], 10);
    EXPECT_EQ(out.vertices[18].position, (eng::Vec3{50, 0, 0})) << "placed like its near version";
    EXPECT_EQ(out.vertices[21].color[0], 255);
}

struct Batching : ::testing::Test {
    void SetUp() override {
        std::string error;
        if (!eng::ensure_gl_context(error) || !eng::load_gl_for_current_context(error)) GTEST_SKIP() << error;
    }
    // One frame offering each prop; how many of them a batch took. The props
    // stand for the same objects from frame to frame by their place in the list.
    int frame(std::vector<std::pair<const eng::Model*, eng::Mat4>> props) {
        batches.begin_frame(++now);
        if (tracks.size() < props.size()) tracks.resize(props.size());
        int taken = 0;
        for (std::size_t i = 0; i < props.size(); ++i)
            taken += batches.offer(tracks[i], eng::PropBatches::key_of("prop" + std::to_string(i)), *props[i].first,
                                   props[i].second, nullptr);
        drawn = batches.end_frame().size();
        return taken;
    }
    eng::PropBatches batches;
    std::vector<eng::PropBatches::Track> tracks;
    std::int64_t now = 0;
    std::size_t drawn = 0;
};

TEST_F(Batching, StillPropsJoinOnTheirThirdFrameAndShareABatchPerSquareAndTexture) {
    eng::Model red = triangle({1, 0, 0, 1}), green = triangle({0, 1, 0, 1}), stone = triangle({1, 1, 1, 1}, "noise");
    std::vector<std::pair<const eng::Model*, eng::Mat4>> props = {
        {&red, eng::Mat4::translation({1, 0, 1})},
        {&green, eng::Mat4::translation({5, 0, 3})},
        {&stone, eng::Mat4::translation({6, 0, 2})},
        {&red, eng::Mat4::translation({eng::PropBatches::cell_size + 1, 0, 1})},  // the next square
    };
    EXPECT_EQ(frame(props), 0);
    EXPECT_EQ(frame(props), 0);
    EXPECT_EQ(frame(props), 4);
    // Red and green differ only in tint: one batch; the textured stone its own; the far prop its own square.
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(batches.merges(), 3u);
    EXPECT_EQ(frame(props), 4);
    EXPECT_EQ(batches.merges(), 3u) << "nothing changed, nothing merged again";
}

TEST_F(Batching, AMovingPropLeavesItsBatchWhichIsMergedAgain) {
    eng::Model a = triangle(), b = triangle();
    for (int i = 0; i < 3; ++i)
        frame({{&a, eng::Mat4::translation({1, 0, 1})}, {&b, eng::Mat4::translation({3, 0, 1})}});
    const std::size_t merged = batches.merges();
    ASSERT_EQ(drawn, 1u);
    // b moves every frame from now on: drawn on its own, the square merged once without it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            frame({{&a, eng::Mat4::translation({1, 0, 1})}, {&b, eng::Mat4::translation({3, 0, 2.0f + float(i)})}}), 1);
    EXPECT_EQ(batches.merges(), merged + 1);
    // Gone altogether: its square goes too.
    frame({});
    EXPECT_EQ(drawn, 0u);
    EXPECT_EQ(batches.cell_count(), 0u);
}

TEST_F(Batching, SeeThroughEmptyAndLargeModelsAreNeverTaken) {
    eng::Model glass = triangle({1, 1, 1, 0.5f}), empty, large = triangle();
    for (std::size_t i = 0; i < eng::PropBatches::most_vertices; ++i)
        large.mesh.vertices.push_back(large.mesh.vertices[0]);
    large.mesh.parts[0].count = std::uint32_t(large.mesh.vertices.size() / 3 * 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame({{&glass, eng::Mat4{}}, {&empty, eng::Mat4{}}, {&large, eng::Mat4{}}}), 0);
    EXPECT_EQ(drawn, 0u);
}

}  // namespace
