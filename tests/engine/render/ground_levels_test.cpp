// The ground's far versions: fewer triangles, no cracks against near chunks,
// close to the full grid, and the cells that must stay whole kept.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/ground_levels.hpp"
#include "engine/render/offscreen_gl.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/terrain.hpp"

namespace {

// Two chunks across and two down, the last ones narrower: 4x4 blocks, 2x2 blocks
// and cells left over all meet somewhere.
constexpr int nx = 12, nz = 10, chunk = 6;
constexpr float cell = 10;

float height_at(int i, int k) {
    if (i == 1 && k == 1) return 5;     // a bump any merge would flatten
    if (i == 8 && k == 2) return 2.6f;  // a 2x2's corner but a 4x4's middle: only 2x2s fit there
    return 0.1f * float(i) + 0.05f * float(k * k);
}

using Heights = float (*)(int i, int k);

// The ground's layout: cells row by row, triangles a c b and a d c.
eng::Mesh grid_mesh(Heights height = height_at, int nx = ::nx, int nz = ::nz) {
    eng::Mesh m;
    auto v = [height](int i, int k) {
        eng::Vertex out;
        out.position = {float(i) * cell, height(i, k), float(k) * cell};
        out.normal = {0, 1, 0};
        out.uv = {out.position.x / 32, out.position.z / 32};
        return out;
    };
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i)
            for (auto [di, dk] : {std::pair{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}})
                m.vertices.push_back(v(i + di, k + dk));
    m.parts.push_back({0, std::uint32_t(m.vertices.size())});
    return m;
}

// Grid points along i = 4 lie beside the road: their cells stay whole.
std::vector<float> road_points() {
    std::vector<float> most_error(std::size_t((nx + 1) * (nz + 1)), eng::ground_most_error);
    for (int k = 0; k <= nz; ++k) most_error[std::size_t(k * (nx + 1) + 4)] = -1;
    return most_error;
}

using Point = std::pair<int, int>;  // grid steps across x and z
Point key(const eng::Vec3& p) { return {int(std::lround(p.x / cell)), int(std::lround(p.z / cell))}; }

// Every grid point lies within `error` of the surface over it of parts
// [first, first + chunks): a far version.
void expect_far_within_error(const eng::Mesh& mesh, std::size_t chunks, Heights height, int nx, int nz,
                             std::size_t first = 0, float error = eng::ground_most_error) {
    if (first == 0) first = chunks;
    for (int k = 0; k <= nz; ++k)
        for (int i = 0; i <= nx; ++i) {
            bool found = false;
            for (std::size_t c = first; c < first + chunks && !found; ++c)
                for (std::uint32_t t = mesh.parts[c].first; t < mesh.parts[c].first + mesh.parts[c].count && !found;
                     t += 3) {
                    const eng::Vertex* v = &mesh.vertices[t];
                    const eng::Vec3 &a = v[0].position, &b = v[1].position, &cc = v[2].position;
                    const float x = float(i) * cell, z = float(k) * cell;
                    const float det = (b.x - a.x) * (cc.z - a.z) - (cc.x - a.x) * (b.z - a.z);
                    const float u = ((x - a.x) * (cc.z - a.z) - (cc.x - a.x) * (z - a.z)) / det;
                    const float w = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
                    if (u < -1e-4f || w < -1e-4f || u + w > 1 + 1e-4f) continue;
                    found = true;
                    EXPECT_LE(std::abs(a.y + u * (b.y - a.y) + w * (cc.y - a.y) - height(i, k)), error + 1e-4f)
                        << "at (" << i << "," << k << ")";
                }
            EXPECT_TRUE(found) << "(" << i << "," << k << ") not covered";
        }
}

// The triangles of parts [first, first + chunks), or of all parts from `first` on.
std::size_t far_triangles(const eng::Mesh& mesh, std::size_t first, std::size_t chunks = 0) {
    std::size_t n = 0;
    const std::size_t end = chunks ? first + chunks : mesh.parts.size();
    for (std::size_t c = first; c < end; ++c) n += mesh.parts[c].count / 3;
    return n;
}

TEST(GroundLevels, NearAndFarVersionsMeetWithoutCracksAndKeepCloseToTheGrid) {
    // Far blocks up to 2 or 4 cells, and a farther version with 4x4 blocks
    // three times as loose; any chunk may show any version beside any other.
    constexpr float looser = 3;
    std::size_t far2 = 0;
    for (int coarsest : {2, 4}) {
        SCOPED_TRACE("blocks up to " + std::to_string(coarsest));
        eng::Mesh mesh = grid_mesh();
        std::vector<eng::PartBounds> chunks =
            eng::split_ground_levels(mesh, nx, nz, road_points(), chunk, coarsest, {4, looser});
        ASSERT_EQ(chunks.size(), 4u);
        ASSERT_EQ(mesh.parts.size(), 12u);
        std::size_t near = 0;
        for (std::size_t c = 0; c < 4; ++c) near += mesh.parts[c].count;
        EXPECT_EQ(near, std::size_t(nx * nz * 6));
        EXPECT_LT(far_triangles(mesh, 4, 4), near / 3);
        EXPECT_LT(far_triangles(mesh, 8, 4), far_triangles(mesh, 4, 4) + (coarsest == 4 ? 1 : 0))
            << "the farther version is the coarser";
        if (coarsest == 4) {
            EXPECT_LT(far_triangles(mesh, 4, 4), far2) << "the smooth chunk takes a 4x4";
        }
        far2 = far_triangles(mesh, 4, 4);
        for (unsigned mix = 0; mix < 81; ++mix) {
            SCOPED_TRACE("versions " + std::to_string(mix) + " in base 3");
            std::map<std::pair<Point, Point>, int> edges;
            double area = 0;
            for (std::size_t c = 0, digits = mix; c < 4; ++c, digits /= 3) {
                const eng::MeshPart& part = mesh.parts[c + 4 * (digits % 3)];
                for (std::uint32_t t = part.first; t < part.first + part.count; t += 3) {
                    Point p[3];
                    eng::Vec3 q[3];
                    for (int j = 0; j < 3; ++j) {
                        q[j] = mesh.vertices[t + std::uint32_t(j)].position;
                        p[j] = key(q[j]);
                        // Every corner is a grid point at that point's own height.
                        EXPECT_FLOAT_EQ(q[j].y, height_at(p[j].first, p[j].second));
                    }
                    const eng::Vec3 n = eng::cross(q[1] - q[0], q[2] - q[0]);
                    EXPECT_GT(n.y, 0) << "every triangle faces up the way the ground's do, none is flat";
                    area += double(n.y) / 2 / double(cell * cell);
                    for (int j = 0; j < 3; ++j) ++edges[{p[j], p[(j + 1) % 3]}];
                }
            }
            EXPECT_NEAR(area, double(nx * nz), 1e-3) << "the ground covered once";
            for (const auto& [e, count] : edges) {
                EXPECT_EQ(count, 1);
                if (edges.count({e.second, e.first})) continue;
                bool border = (e.first.first == e.second.first && (e.first.first == 0 || e.first.first == nx)) ||
                              (e.first.second == e.second.second && (e.first.second == 0 || e.first.second == nz));
                EXPECT_TRUE(border) << "open edge (" << e.first.first << "," << e.first.second << ")-("
                                    << e.second.first << "," << e.second.second << ")";
            }
        }
        expect_far_within_error(mesh, 4, height_at, nx, nz);
        expect_far_within_error(mesh, 4, height_at, nx, nz, 8, looser * eng::ground_most_error);
    }
}

// A saddle: a block whose corner a has a point on its left edge (the bump beside
// it keeps those cells whole) is fanned from b, across the other diagonal, which
// lies far off its middle although the split along a c would fit.
float saddle_at(int i, int k) {
    if (i == 1 && k == 3) return 5;
    return (i == 4 && k == 2) || (i == 2 && k == 4) ? 1.8f : 0.0f;
}

TEST(GroundLevels, ABlockWhoseTrianglesMissTheGridIsSplit) {
    eng::Mesh mesh = grid_mesh(saddle_at, 6, 4);
    ASSERT_EQ(eng::split_ground_levels(mesh, 6, 4, std::vector<float>(7 * 5, eng::ground_most_error), 6).size(), 1u);
    expect_far_within_error(mesh, 1, saddle_at, 6, 4);
    EXPECT_LT(mesh.parts[1].count, mesh.parts[0].count);
}

TEST(GroundLevels, RoughGroundCellsBesideTheRoadAndTightPointsKeepTheirGridPoints) {
    struct Case {
        int coarsest;
        bool tight;  // (1, 3), 5 cm off the merged block around it, may be 1 cm off
    };
    std::size_t rough_chunk[2] = {};
    for (const Case& c : {Case{2, false}, Case{4, false}, Case{2, true}}) {
        SCOPED_TRACE("blocks up to " + std::to_string(c.coarsest) + (c.tight ? ", tight" : ""));
        eng::Mesh mesh = grid_mesh();
        std::vector<float> most_error = road_points();
        if (c.tight) most_error[std::size_t(3 * (nx + 1) + 1)] = 0.01f;
        ASSERT_EQ(eng::split_ground_levels(mesh, nx, nz, most_error, chunk, c.coarsest).size(), 4u);
        std::set<Point> far_points;
        for (std::size_t p = 4; p < 8; ++p)
            for (std::uint32_t v = mesh.parts[p].first; v < mesh.parts[p].first + mesh.parts[p].count; ++v)
                far_points.insert(key(mesh.vertices[v].position));
        for (int k = 0; k <= nz; ++k) EXPECT_TRUE(far_points.count({4, k})) << "road point at k " << k;
        EXPECT_TRUE(far_points.count({1, 1})) << "the bump";
        EXPECT_TRUE(far_points.count({8, 2})) << "the 4x4's middle";
        // Flat enough and away from the road: merged, so the far version skips it.
        EXPECT_EQ(far_points.count({1, 3}), c.tight ? 1u : 0u);
        if (!c.tight) rough_chunk[c.coarsest / 4] = mesh.parts[5].count;
    }
    EXPECT_EQ(rough_chunk[0], rough_chunk[1]) << "the 4x4 that does not fit is made of the 2x2s";
}

TEST(GroundLevels, TheBuiltGroundsFarVersionsAreSmallerAndFaceTheSameWay) {
    eng::Runtime rt;
    auto* ground = eng::GameObject::create("Ground")->add_component<eng::Terrain>();
    ground->size = {400, 200};
    ground->cell = 10;
    std::size_t far2 = 0;
    for (int coarsest : {2, 4, 8}) {
        SCOPED_TRACE("blocks up to " + std::to_string(coarsest));
        eng::Model m = eng::build_terrain_model(*ground, eng::World::forest);
        const eng::TerrainGrid g = eng::build_terrain_grid(*ground);
        std::vector<eng::PartBounds> chunks = eng::split_ground_levels(
            m.mesh, g.nx, g.nz, std::vector<float>(g.height.size(), eng::ground_most_error), 10, coarsest);
        ASSERT_EQ(chunks.size(), 8u);
        for (std::size_t p = 0; p < m.mesh.parts.size(); ++p) {
            const eng::MeshPart& part = m.mesh.parts[p];
            for (std::uint32_t t = part.first; t < part.first + part.count; t += 3) {
                const eng::Vertex* v = &m.mesh.vertices[t];
                EXPECT_GT(eng::cross(v[1].position - v[0].position, v[2].position - v[0].position).y, 0)
                    << "part " << p;
            }
        }
        const std::size_t far = far_triangles(m.mesh, chunks.size());
        EXPECT_LT(far, std::size_t(g.nx * g.nz));  // under half of the near's two a cell
        if (coarsest > 2) {
            EXPECT_LE(far, far2);  // real hills are rarely smooth enough for larger blocks
        }
        far2 = far;
    }
}

TEST(GroundLevels, AMeshOfAnotherLayoutIsLeftAlone) {
    struct Case {
        const char* what;
        int nx, nz;
        std::size_t points;
        int change;  // 1: two parts, 2: a corner moved
    };
    const std::size_t all = std::size_t((nx + 1) * (nz + 1));
    for (const Case& c : {Case{"too few cells", nx - 1, nz, std::size_t(nx * (nz + 1)), 0},
                          Case{"no cells", 0, nz, std::size_t(nz + 1), 0}, Case{"errors of another size", nx, nz, 3, 0},
                          Case{"two parts", nx, nz, all, 1}, Case{"cells that do not share corners", nx, nz, all, 2}}) {
        SCOPED_TRACE(c.what);
        eng::Mesh mesh = grid_mesh();
        if (c.change == 1) mesh.parts = {{0, 6}, {6, std::uint32_t(mesh.vertices.size() - 6)}};
        if (c.change == 2) mesh.vertices[6 * 7 + 2].position.x += 1;
        const std::vector<eng::Vertex> before = mesh.vertices;
        const std::size_t parts = mesh.parts.size();
        EXPECT_TRUE(eng::split_ground_levels(mesh, c.nx, c.nz, std::vector<float>(c.points, 1), 4).empty());
        EXPECT_EQ(mesh.vertices.size(), before.size());
        EXPECT_EQ(mesh.parts.size(), parts);
    }
}

TEST(GroundLevels, AFrameDrawsAChunksFarVersionOnlyFromFarAway) {
    std::string error;
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    eng::Runtime rt;
    auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
    cam->transform().set_euler_angles({90, 0, 0});  // looking down
    auto* ground = eng::GameObject::create("Ground")->add_component<eng::Terrain>();
    ground->size = {100, 100};  // one chunk
    ground->cell = 10;
    ground->hill_height = 0;  // flat: every version merges all it may
    eng::Model m = eng::build_terrain_model(*ground, eng::World::forest);
    const eng::TerrainGrid g = eng::build_terrain_grid(*ground);
    ASSERT_EQ(
        eng::split_ground_levels(m.mesh, g.nx, g.nz, std::vector<float>(g.height.size(), eng::ground_most_error), 10)
            .size(),
        1u);
    const std::size_t near = m.mesh.parts[0].count / 3, far = m.mesh.parts[1].count / 3;
    ASSERT_LT(far, near);
    eng::FrameRenderer& fr = rt.service<eng::FrameRenderer>();
    ASSERT_TRUE(fr.ready(error)) << error;
    auto seen_from = [&](float height) {
        SCOPED_TRACE("seen from " + std::to_string(height) + " m");
        cam->transform().set_position({0, height, 0});
        rt.frame(1.0 / 60);
        eng::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        fr.render(rt, 16, 16, 0);
        fr.render(rt, 16, 16, 0);  // the first frame leaves a new ground for the next
        return fr.stats().triangles;
    };
    EXPECT_EQ(seen_from(60), near);
    EXPECT_EQ(seen_from(250), far);
    EXPECT_LT(seen_from(450), far) << "farther still, a coarser version yet";
    EXPECT_EQ(seen_from(60), near);
}

}  // namespace
