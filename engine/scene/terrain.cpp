/*
 * Shapes the ground as a grid of heights, then derives both the drawn mesh and the collider's
 * heights from such a grid so that the two agree. Each grid point starts from layered noise; near
 * a road it settles to the road's height, or into a valley under a bridge, using the nearest point
 * on the road's path. The path is bucketed first to keep that lookup local. At start, with
 * `collider` on, the component builds a grid and gives its object a heightfield collider unless it
 * already has a collider of its own.
 */
#include "engine/scene/terrain.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/heightfield_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/scene/mesh_library.hpp"
#include "engine/scene/road_mesh.hpp"

namespace eng {

ENG_REGISTER(Terrain) {
    REG_FIELD(size);
    REG_FIELD(cell);
    REG_FIELD(hill_height);
    REG_FIELD(seed);
    REG_FIELD(road);
    REG_FIELD(flat_margin);
    REG_FIELD(follow_world);
    REG_FIELD(material);
    REG_FIELD(visible);
    REG_OPTIONAL(collider);
}

namespace {

float hash01(int x, int y, int seed) {
    // Unsigned arithmetic lets the products wrap, so negative coordinates work too. Keeping 24
    // bits makes the conversion to float exact, and the result runs from 0 to 1 inclusive.
    std::uint32_t h = std::uint32_t(x) * 374761393U + std::uint32_t(y) * 668265263U + std::uint32_t(seed) * 97U;
    h = (h ^ (h >> 13)) * 1274126177U;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

float value_noise(float x, float y, int seed) {
    // Using floor rather than truncation keeps the fraction in range below zero: x = -0.25 gives
    // cell -1 and fraction 0.75.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Eases the fraction so the slope is zero at cell borders and neighbouring cells join without
    // a crease.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash01(x0, y0, seed), b = hash01(x0 + 1, y0, seed), c = hash01(x0, y0 + 1, seed),
          d = hash01(x0 + 1, y0 + 1, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Adds four octaves with cells of about 90, 43, 20 and 10 m, each 0.45 times as strong as the one
// before. Dividing by the summed strengths, about 1.74, keeps the result between 0 and 1.
float hills(float x, float z, int seed) {
    float h = 0, amp = 1, f = 1.0f / 90.0f, norm = 0;
    for (int o = 0; o < 4; ++o) {
        h += amp * value_noise(x * f, z * f, seed + o);
        norm += amp;
        amp *= 0.45f;
        f *= 2.1f;
    }
    return h / norm;
}

float smoothstep(float a, float b, float x) {
    float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

struct Nearest {
    float distance = 1e9f, height = 0, bridge = 0;
};

// The road's segments bucketed on a plan grid, so each ground vertex looks only
// at the segments round about it; the answer is the one a search of every
// segment gives (nearest, and the first of equals).
class SegmentGrid {
public:
    // Holds a reference to the path, which must outlive the grid. With fewer than two points there
    // are no buckets, and nearest returns its default distance of 1e9.
    explicit SegmentGrid(const std::vector<RoadPoint>& path) : path_(path) {
        if (path.size() < 2) return;
        lo_ = hi_ = Vec2{path[0].position.x, path[0].position.z};
        for (const RoadPoint& p : path) {
            lo_ = {std::min(lo_.x, p.position.x), std::min(lo_.y, p.position.z)};
            hi_ = {std::max(hi_.x, p.position.x), std::max(hi_.y, p.position.z)};
        }
        nx_ = std::clamp(int((hi_.x - lo_.x) / cell) + 1, 1, 2000);
        nz_ = std::clamp(int((hi_.y - lo_.y) / cell) + 1, 1, 2000);
        buckets_.resize(std::size_t(nx_ * nz_));
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            Vec3 a = path[i].position, b = path[i + 1].position;
            // A segment goes into every cell its bounding box touches, so a search can meet it
            // more than once; repeats leave the answer unchanged.
            int x0 = column(std::min(a.x, b.x)), x1 = column(std::max(a.x, b.x));
            int z0 = row(std::min(a.z, b.z)), z1 = row(std::max(a.z, b.z));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) buckets_[std::size_t(z * nx_ + x)].push_back(int(i));
        }
    }

    Nearest nearest(Vec3 p) const {
        Nearest n;
        std::size_t best = 0;
        if (buckets_.empty()) return n;
        const int cx = column(p.x), cz = row(p.z);
        const int max_ring = std::max(nx_, nz_) + 1;
        // A hit in the first cell is not enough, as a closer segment may lie next door. With a
        // distance of 30 found in ring 0, ring 1 is still searched (0 > 30 fails) and ring 2 ends
        // the search (40 > 30).
        for (int ring = 0; ring <= max_ring; ++ring) {
            // Every segment in this ring or beyond is at least (ring - 1) cells away.
            if (float(ring - 1) * cell > n.distance) break;
            // The ring's cells only: its top and bottom rows, then the sides between.
            auto visit = [&](int x, int z) {
                if (x < 0 || z < 0 || x >= nx_ || z >= nz_) return;
                for (int i : buckets_[std::size_t(z * nx_ + x)]) consider(p, std::size_t(i), n, best);
            };
            for (int x = cx - ring; x <= cx + ring; ++x) {
                visit(x, cz - ring);
                if (ring) visit(x, cz + ring);
            }
            for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
                visit(cx - ring, z);
                visit(cx + ring, z);
            }
        }
        return n;
    }

private:
    static constexpr float cell = 40;
    int column(float x) const { return std::clamp(int((x - lo_.x) / cell), 0, nx_ - 1); }
    int row(float z) const { return std::clamp(int((z - lo_.y) / cell), 0, nz_ - 1); }

    void consider(Vec3 p, std::size_t i, Nearest& n, std::size_t& best) const {
        Vec3 a = path_[i].position, b = path_[i + 1].position;
        Vec3 ab{b.x - a.x, 0, b.z - a.z};
        float len2 = dot(ab, ab);
        // Projects the point onto the segment in plan and clamps to its ends, so height plays no
        // part in which segment is nearest. A segment with no plan length uses its start.
        float t = len2 > 1e-9f ? clamp01(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2) : 0;
        Vec3 q = lerp(a, b, t);
        // The exact distance only for a near contender: the nearest and the first
        // of equals (the answer does not depend on the order segments come in).
        const float dx = p.x - q.x, dz = p.z - q.z;
        // The slack keeps rounding in this cheap squared test from rejecting an equal distance
        // that the tie rule below must see.
        const float near = n.distance * 1.001f + 1e-6f;
        if (dx * dx + dz * dz > near * near) return;
        float d = std::hypot(dx, dz);
        if (d < n.distance || (d == n.distance && i < best)) {
            n.distance = d;
            n.height = q.y;
            n.bridge = path_[i].bridge + (path_[i + 1].bridge - path_[i].bridge) * t;
            best = i;
        }
    }

    const std::vector<RoadPoint>& path_;
    Vec2 lo_{}, hi_{};
    int nx_ = 0, nz_ = 0;
    std::vector<std::vector<int>> buckets_;
};

Material world_ground(World w) {
    // Indexed by the World value, so the order must match.
    static const char* names[3] = {"Grass", "Sand", "Snow"};
    return models::named(names[int(w)]);
}

}  // namespace

std::uint64_t Terrain::shape_hash() const {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    };
    float f[6] = {size.x, size.y, cell, hill_height, flat_margin, float(seed)};
    mix(f, sizeof f);
    if (const RoadMesh* r = road.get()) {
        std::uint64_t rh = r->shape_hash();
        mix(&rh, sizeof rh);
        // The road's hash is taken in the road's own space, so where the road and the terrain
        // stand is mixed in separately.
        Vec3 rp = r->transform().position(), tp = transform().position();
        mix(&rp, sizeof rp);
        mix(&tp, sizeof tp);
    }
    return h;
}

Vec3 TerrainGrid::local(const Terrain& t, int i, int k) const {
    return {-t.size.x * 0.5f + float(i) * t.size.x / float(nx), 0, -t.size.y * 0.5f + float(k) * t.size.y / float(nz)};
}

TerrainGrid build_terrain_grid(const Terrain& t) {
    TerrainGrid g;
    float cell = std::max(t.cell, 1.0f);
    // The limit of 400 cells a side stretches the step rather than cutting the ground short: 2000
    // m at a cell of 4 asks for 500 and gets 400 steps of 5 m.
    g.nx = std::clamp(int(t.size.x / cell), 1, 400), g.nz = std::clamp(int(t.size.y / cell), 1, 400);
    std::vector<RoadPoint> path;
    float bridge_depth = 0;
    if (const RoadMesh* r = t.road.get()) {
        path = r->world_path();
        g.road_half = r->width * 0.5f + (r->kerbs ? r->kerb_width : 0) + r->shoulder_width;
        bridge_depth = r->bridge_depth;
    }
    SegmentGrid segments(path);
    const Transform& tf = t.transform();
    float y0 = tf.position().y;
    const std::size_t count = std::size_t((g.nx + 1) * (g.nz + 1));
    g.height.resize(count);
    // Without a road these values stay: too far away to count as covered, and no bridge.
    g.road_distance.assign(count, 1e9f);
    g.bridge.assign(count, 0);
    for (int k = 0; k <= g.nz; ++k)
        for (int i = 0; i <= g.nx; ++i) {
            Vec3 w = tf.transform_point(g.local(t, i, k));
            float hill = t.hill_height * hills(w.x, w.z, t.seed);
            float h = hill;
            if (path.size() >= 2) {
                Nearest n = segments.nearest(w);
                // With the default sizes road_half is 4 + 0.6 + 2 = 6.6, so hills stay out up to
                // 12.6 m from the road line and reach full height at 102.6 m.
                float rise = smoothstep(g.road_half + t.flat_margin, g.road_half + t.flat_margin + 90.0f, n.distance);
                // By the same sizes the valley is at full depth up to 6.6 m out and gone by 36.6
                // m. On the centre line of a full bridge of depth 10, with the road at 5 and the
                // terrain at 0, the height below comes to 4.7 - 11 = -6.3.
                float valley = n.bridge * (1.0f - smoothstep(g.road_half, g.road_half + 30.0f, n.distance));
                // Heights relative to the terrain's own origin.
                h = (n.height - y0 - 0.3f) + rise * hill - valley * (bridge_depth + 1.0f);
                g.road_distance[g.at(i, k)] = n.distance;
                g.bridge[g.at(i, k)] = n.bridge;
            }
            g.height[g.at(i, k)] = h;
        }
    return g;
}

void Terrain::start() {
    if (!collider) return;
    // The scene gave it one of its own.
    if (get_component<HeightfieldCollider>() || get_component<MeshCollider>()) return;
    TerrainGrid g = build_terrain_grid(*this);
    std::vector<float> heights = terrain_collider_heights(*this, g);
    game_object().add_component<HeightfieldCollider>()->set_heights(g.nx, g.nz, size, std::move(heights));
}

std::vector<float> terrain_collider_heights(const Terrain& t, const TerrainGrid& g) {
    // The road's collider carries the flat band beside the asphalt; ground there
    // would only add seams under the wheels. A grid point whose every triangle
    // lies in that band sinks well below the road, so every triangle that is not
    // under the road keeps exactly the drawn heights. Beside bridges the valley
    // stays solid.
    const float band = g.road_half + t.flat_margin;
    auto covered = [&](std::size_t v) { return g.road_distance[v] < band && g.bridge[v] <= 0; };
    std::vector<char> solid(g.height.size(), 0);
    auto keep = [&](std::size_t a, std::size_t b, std::size_t c) {
        if (covered(a) && covered(b) && covered(c)) return;
        // One corner outside the band saves all three: with a band of 12.6 m, a point 10 m from
        // the road keeps its height if a triangle joins it to one at 14 m.
        solid[a] = solid[b] = solid[c] = 1;
    };
    for (int k = 0; k < g.nz; ++k)
        for (int i = 0; i < g.nx; ++i) {
            std::size_t a = g.at(i, k), b = g.at(i + 1, k), c = g.at(i + 1, k + 1), d = g.at(i, k + 1);
            // The same two triangles per cell as the drawn ground.
            keep(a, b, c);
            keep(a, c, d);
        }
    std::vector<float> heights = g.height;
    for (std::size_t v = 0; v < heights.size(); ++v)
        if (!solid[v]) heights[v] -= terrain_sink_under_road;
    return heights;
}

Model build_terrain_model(const Terrain& t, World world) {
    return build_terrain_model(t, world, build_terrain_grid(t));
}

Model build_terrain_model(const Terrain& t, World world, const TerrainGrid& g) {
    Model m;
    const int nx = g.nx, nz = g.nz;
    const std::vector<float>& height = g.height;
    auto local = [&](int i, int k) { return g.local(t, i, k); };
    MeshBuilder b;
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            auto p = [&](int ii, int kk) {
                Vec3 l = local(ii, kk);
                l.y = height[std::size_t(kk * (nx + 1) + ii)];
                return l;
            };
            Vec3 a = p(i, k), bb = p(i + 1, k), c = p(i + 1, k + 1), d = p(i, k + 1);
            // A little shade per face keeps the low-poly facets readable; broad
            // patches of lighter and darker ground break up the expanse.
            float patch = 0.9f + 0.2f * value_noise(float(i) * 0.18f, float(k) * 0.18f, t.seed + 5);
            // The patch shade runs from 0.9 to 1.1 and this factor from 0.92 to 1.04; the
            // different seeds set the two triangles of a cell apart.
            float s1 = patch * (0.92f + 0.12f * hash01(i, k, t.seed + 7));
            float s2 = patch * (0.92f + 0.12f * hash01(i, k, t.seed + 8));
            // Texture coordinates come from position, one unit per 32 m, so neighbouring triangles
            // agree at shared corners.
            Vec2 ua{a.x / 32, a.z / 32}, ub{bb.x / 32, bb.z / 32}, uc{c.x / 32, c.z / 32}, ud{d.x / 32, d.z / 32};
            b.set_color({s1, s1, s1, 1});
            // The cell is split from a to c, as terrain_collider_heights assumes; another diagonal
            // here would make its choice of points to sink wrong.
            b.tri(a, bb, c, {0, 1, 0}, ua, ub, uc);
            b.set_color({s2, s2, s2, 1});
            b.tri(a, c, d, {0, 1, 0}, ua, uc, ud);
        }
    Material mat = t.follow_world ? world_ground(world) : t.material;
    models::close_part(b, m, mat);
    m.mesh = b.finish();
    // The model is meant to hold one part, so an empty one left at the end is removed.
    if (!m.mesh.parts.empty() && m.mesh.parts.back().count == 0) m.mesh.parts.pop_back();
    return m;
}

}  // namespace eng
