#include "engine/scene/terrain.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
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
}

namespace {

float hash01(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393U + std::uint32_t(y) * 668265263U + std::uint32_t(seed) * 97U;
    h = (h ^ (h >> 13)) * 1274126177U;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

float value_noise(float x, float y, int seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash01(x0, y0, seed), b = hash01(x0 + 1, y0, seed), c = hash01(x0, y0 + 1, seed),
          d = hash01(x0 + 1, y0 + 1, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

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

Nearest nearest_on(const std::vector<RoadPoint>& path, Vec3 p) {
    Nearest n;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Vec3 a = path[i].position, b = path[i + 1].position;
        Vec3 ab{b.x - a.x, 0, b.z - a.z};
        float len2 = dot(ab, ab);
        float t = len2 > 1e-9f ? clamp01(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2) : 0;
        Vec3 q = lerp(a, b, t);
        float d = std::hypot(p.x - q.x, p.z - q.z);
        if (d < n.distance) {
            n.distance = d;
            n.height = q.y;
            n.bridge = path[i].bridge + (path[i + 1].bridge - path[i].bridge) * t;
        }
    }
    return n;
}

Material world_ground(World w) {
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
        Vec3 rp = r->transform().position(), tp = transform().position();
        mix(&rp, sizeof rp);
        mix(&tp, sizeof tp);
    }
    return h;
}

Model build_terrain_model(const Terrain& t, World world) {
    Model m;
    float cell = std::max(t.cell, 1.0f);
    int nx = std::clamp(int(t.size.x / cell), 1, 400), nz = std::clamp(int(t.size.y / cell), 1, 400);
    std::vector<RoadPoint> path;
    float road_half = 0, bridge_depth = 0;
    if (const RoadMesh* r = t.road.get()) {
        path = r->world_path();
        road_half = r->width * 0.5f + (r->kerbs ? r->kerb_width : 0) + r->shoulder_width;
        bridge_depth = r->bridge_depth;
    }
    const Transform& tf = t.transform();
    float y0 = tf.position().y;
    std::vector<float> height(std::size_t((nx + 1) * (nz + 1)));
    auto local = [&](int i, int k) {
        return Vec3{-t.size.x * 0.5f + float(i) * t.size.x / float(nx), 0,
                    -t.size.y * 0.5f + float(k) * t.size.y / float(nz)};
    };
    for (int k = 0; k <= nz; ++k)
        for (int i = 0; i <= nx; ++i) {
            Vec3 w = tf.transform_point(local(i, k));
            float hill = t.hill_height * hills(w.x, w.z, t.seed);
            float h = hill;
            if (!path.empty()) {
                Nearest n = nearest_on(path, w);
                float rise = smoothstep(road_half + t.flat_margin, road_half + t.flat_margin + 90.0f, n.distance);
                float valley = n.bridge * (1.0f - smoothstep(road_half, road_half + 30.0f, n.distance));
                // Heights relative to the terrain's own origin.
                h = (n.height - y0 - 0.3f) + rise * hill - valley * (bridge_depth + 1.0f);
            }
            height[std::size_t(k * (nx + 1) + i)] = h;
        }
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
            float s1 = patch * (0.92f + 0.12f * hash01(i, k, t.seed + 7));
            float s2 = patch * (0.92f + 0.12f * hash01(i, k, t.seed + 8));
            Vec2 ua{a.x / 32, a.z / 32}, ub{bb.x / 32, bb.z / 32}, uc{c.x / 32, c.z / 32}, ud{d.x / 32, d.z / 32};
            b.set_color({s1, s1, s1, 1});
            b.tri(a, bb, c, {0, 1, 0}, ua, ub, uc);
            b.set_color({s2, s2, s2, 1});
            b.tri(a, c, d, {0, 1, 0}, ua, uc, ud);
        }
    Material mat = t.follow_world ? world_ground(world) : t.material;
    models::close_part(b, m, mat);
    m.mesh = b.finish();
    if (!m.mesh.parts.empty() && m.mesh.parts.back().count == 0) m.mesh.parts.pop_back();
    return m;
}

}  // namespace eng
