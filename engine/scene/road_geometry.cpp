#include "engine/scene/road_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/mesh_library.hpp"

namespace eng {

namespace {

using models::close_part;
using models::plain;

struct Section {
    Vec3 c, r;
    float d, bridge;
};

// A strip between two cross-sections from offset a to b across, at heights
// ya/yb. It faces up, or across the road by `side` for a wall (a == b), or down
// when `down` is set.
void strip(MeshBuilder& b, const Section& s0, const Section& s1, float a, float bb, float ya, float yb, float v0,
           float v1, float side = 0, bool down = false) {
    Vec3 p0 = s0.c + s0.r * a + Vec3{0, ya, 0}, p1 = s0.c + s0.r * bb + Vec3{0, yb, 0};
    Vec3 p2 = s1.c + s1.r * bb + Vec3{0, yb, 0}, p3 = s1.c + s1.r * a + Vec3{0, ya, 0};
    Vec3 face = side != 0 ? s0.r * side : Vec3{0, down ? -1.0f : 1.0f, 0};
    b.quad(p0, p1, p2, p3, face, {0, v0}, {1, v1});
}

Color shoulder_color(World w) {
    if (w == World::desert) return rgb(214, 176, 118);
    if (w == World::snow) return rgb(232, 238, 246);
    return rgb(134, 118, 84);
}

}  // namespace

Model build_road_model(const RoadMesh& road, World world, bool far) {
    Model m;
    std::vector<RoadPoint> path = sample_road(road.control_points(), road.spacing, road.closed, road.bridges);
    if (path.size() < 2) return m;
    std::vector<Section> s;
    for (const RoadPoint& p : path) s.push_back({p.position, p.right, p.distance, p.bridge});
    if (road.closed)
        s.push_back({s.front().c, s.front().r,
                     path.back().distance + distance(path.back().position, path.front().position), s.front().bridge});

    // Where the smooth parts go from one cross-section to the next: every one near,
    // every fourth far (and wherever a bridge begins or ends, which they follow).
    std::vector<std::size_t> steps;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!far || i % 4 == 0 || i + 1 == s.size() || (s[i].bridge >= 1) != (s[i - 1].bridge >= 1)) steps.push_back(i);
    auto each_step = [&](auto&& f) {
        for (std::size_t k = 0; k + 1 < steps.size(); ++k) f(s[steps[k]], s[steps[k + 1]]);
    };

    float hw = std::max(road.width, 1.0f) * 0.5f;
    int lanes = std::max(road.lanes, 1);
    float kerb = road.kerbs ? std::max(road.kerb_width, 0.0f) : 0.0f;
    float edge = hw + kerb;
    MeshBuilder b;

    // 0: asphalt.
    b.set_color({1, 1, 1, 1});
    each_step([&](const Section& a, const Section& z) { strip(b, a, z, -hw, hw, 0, 0, a.d / 8.0f, z.d / 8.0f); });
    close_part(b, m, road.asphalt);

    // 1: markings, a little above the asphalt.
    const float lift = 0.03f, line = 0.15f;
    b.set_color(road.line_color);
    for (std::size_t i = 0; i + 1 < s.size() && !far; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            float o = side * (hw - 0.35f);
            strip(b, s[i], s[i + 1], o - line / 2, o + line / 2, lift, lift, 0, 1);
        }
        // Dashes: three metres painted, four bare.
        if (std::fmod(s[i].d, 7.0f) < 3.0f)
            for (int k = 1; k < lanes; ++k) {
                float o = -hw + 2 * hw * float(k) / float(lanes);
                strip(b, s[i], s[i + 1], o - line / 2, o + line / 2, lift, lift, 0, 1);
            }
    }
    close_part(b, m, plain({1, 1, 1, 1}));

    // 2: kerbs, red and white blocks a metre long; a bridge has parapets instead.
    for (std::size_t i = 0; i + 1 < s.size() && kerb > 0; ++i) {
        if (s[i].bridge >= 1) continue;
        bool red = i % 2 == 0;
        b.set_color(red ? rgb(214, 40, 40) : rgb(245, 245, 245));
        for (float side : {-1.0f, 1.0f}) {
            float in = side * hw, out = side * edge;
            strip(b, s[i], s[i + 1], std::min(in, out), std::max(in, out), side < 0 ? 0.12f : 0.02f,
                  side < 0 ? 0.02f : 0.12f, 0, 1);
        }
    }
    close_part(b, m, plain({1, 1, 1, 1}));

    // 3: shoulders falling away to the terrain, and a skirt so no gap shows.
    float sh = std::max(road.shoulder_width, 0.0f);
    b.set_color({1, 1, 1, 1});
    each_step([&](const Section& a, const Section& z) {
        if (a.bridge >= 1) return;
        strip(b, a, z, edge, edge + sh, 0.02f, -0.25f, 0, 1);
        strip(b, a, z, -edge - sh, -edge, -0.25f, 0.02f, 0, 1);
        for (float side : {-1.0f, 1.0f})
            strip(b, a, z, side * (edge + sh), side * (edge + sh), -0.25f, -1.2f, 0, 1, side);
    });
    close_part(b, m, plain(shoulder_color(world)));

    // 4: bridges: deck edge, parapets and pillars.
    b.set_color({1, 1, 1, 1});
    float depth = std::max(road.bridge_depth, 1.0f);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i].bridge <= 0) continue;
        for (float side : {-1.0f, 1.0f}) {
            float o = side * (hw + 0.15f);
            strip(b, s[i], s[i + 1], o, o, 0.0f, 0.9f, 0, 1, side);                   // parapet, outer face
            strip(b, s[i], s[i + 1], side * hw, side * hw, 0.0f, 0.9f, 0, 1, -side);  // inner face
            strip(b, s[i], s[i + 1], std::min(o, side * hw), std::max(o, side * hw), 0.9f, 0.9f, 0, 1);
            strip(b, s[i], s[i + 1], o, o, -1.0f, 0.0f, 0, 1, side);  // deck edge
        }
        strip(b, s[i], s[i + 1], -hw - 0.15f, hw + 0.15f, -1.0f, -1.0f, 0, 1, 0, true);
        if (s[i].bridge >= 1 && int(s[i].d / 15.0f) != int(s[i + 1].d / 15.0f)) {
            b.push(Mat4::translation(s[i].c));
            b.box({0, -1.0f - depth * 0.5f, 0}, {1.6f, depth, 1.6f});
            b.pop();
        }
    }
    close_part(b, m, models::named("Concrete"));

    m.mesh = b.finish();
    if (!m.mesh.parts.empty() && m.mesh.parts.back().count == 0) m.mesh.parts.pop_back();
    return m;
}

}  // namespace eng
