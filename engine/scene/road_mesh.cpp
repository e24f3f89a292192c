/*
 * Turns a road's control points into evenly spaced cross-sections, each with a sideways direction,
 * a distance along the road and a bridge weight. The points come from the waypoint children or
 * else the stored list, and sampling runs in the road's own space before world_path moves the
 * result into world space. The shape hash reads the same control points, so a change in them shows
 * there too.
 */
#include "engine/scene/road_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(RoadMesh) {
    REG_OPTIONAL(waypoints);  // or the points below
    REG_FIELD(points);
    REG_FIELD(width);
    REG_FIELD(lanes);
    REG_FIELD(kerbs);
    REG_FIELD(kerb_width);
    REG_FIELD(shoulder_width);
    REG_FIELD(bridges);
    REG_FIELD(bridge_depth);
    REG_FIELD(closed);
    REG_FIELD(spacing);
    REG_FIELD(asphalt);
    REG_FIELD(line_color);
    REG_FIELD(visible);
}

namespace {

Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

float bridge_weight(float d, const std::vector<Vec2>& bridges) {
    // Ramps over a few metres at each end so the valley under a bridge opens smoothly.
    const float ramp = 6.0f;
    float w = 0;
    // Full weight covers the whole range and the ramp lies outside it: for a bridge from 50 to 80,
    // d = 47 gives min(3, 39) / 6 = 0.5 and d = 50 already gives 1. Overlapping bridges take the
    // larger weight, and a range may be given in either order.
    for (Vec2 b : bridges) {
        float from = std::min(b.x, b.y), to = std::max(b.x, b.y);
        if (d < from - ramp || d > to + ramp) continue;
        float in = std::min(d - (from - ramp), (to + ramp) - d) / ramp;
        w = std::max(w, clamp01(in));
    }
    return w;
}

}  // namespace

std::vector<RoadPoint> sample_road(const std::vector<Vec3>& c, float spacing, bool closed,
                                   const std::vector<Vec2>& bridges) {
    std::vector<RoadPoint> out;
    if (c.size() < 2) return out;
    // A zero or negative spacing would divide by zero below and keep the sampling loop from
    // advancing.
    spacing = std::max(spacing, 0.25f);
    // A dense polyline along the curve first, then even steps along it.
    std::vector<Vec3> dense;
    int n = int(c.size());
    int segments = closed ? n : n - 1;
    auto at = [&](int i) {
        // The double modulo also wraps negative indices: with 5 points, -1 becomes 4. An open road
        // repeats its end points instead.
        if (closed) return c[std::size_t(((i % n) + n) % n)];
        return c[std::size_t(std::clamp(i, 0, n - 1))];
    };
    for (int s = 0; s < segments; ++s) {
        float len = distance(at(s), at(s + 1));
        int steps = std::clamp(int(len / (spacing * 0.25f)), 1, 4000);
        for (int k = 0; k < steps; ++k)
            dense.push_back(catmull_rom(at(s - 1), at(s), at(s + 1), at(s + 2), float(k) / float(steps)));
    }
    dense.push_back(closed ? at(0) : at(n - 1));

    // However long the road, a bounded number of cross-sections.
    float total = 0;
    for (std::size_t i = 0; i + 1 < dense.size(); ++i) total += distance(dense[i], dense[i + 1]);
    spacing = std::max(spacing, total / 20000.0f);
    float travelled = 0, next = 0;
    for (std::size_t i = 0; i + 1 < dense.size(); ++i) {
        float seg = distance(dense[i], dense[i + 1]);
        // `next` carries over from one dense segment to the following one, so steps stay even
        // across control points. Segments of almost no length are skipped because t divides by
        // seg.
        while (next <= travelled + seg && seg > 1e-6f) {
            float t = (next - travelled) / seg;
            out.push_back({lerp(dense[i], dense[i + 1], t), {}, next, 0});
            next += spacing;
        }
        travelled += seg;
    }
    // Adds the exact end unless the last section is already within a fifth of a step: at spacing
    // 2, a 101 m road gets a section at 101 after the one at 100.
    if (out.empty() || travelled - out.back().distance > spacing * 0.2f)
        out.push_back({dense.back(), {}, travelled, 0});
    for (std::size_t i = 0; i < out.size(); ++i) {
        Vec3 a = out[i == 0 ? (closed ? out.size() - 1 : 0) : i - 1].position;
        Vec3 b = out[i + 1 < out.size() ? i + 1 : (closed ? 0 : i)].position;
        Vec3 t = b - a;
        t.y = 0;
        Vec3 r = normalized(cross(Vec3::up(), normalized(t)));
        // A vertical stretch has no flat tangent and so no sideways direction; a fixed one stands
        // in.
        out[i].right = r == Vec3{} ? Vec3::right() : r;
        out[i].bridge = bridge_weight(out[i].distance, bridges);
    }
    return out;
}

std::vector<Vec3> RoadMesh::control_points() const {
    std::vector<Vec3> out;
    if (GameObject* w = waypoints.get()) {
        for (auto& child : w->children())
            out.push_back(transform().inverse_transform_point(child->transform().position()));
        return out;
    }
    return points;
}

std::vector<RoadPoint> RoadMesh::world_path() const {
    // Distances and bridge weights are measured before the transform, so scaling the road does not
    // change them.
    std::vector<RoadPoint> path = sample_road(control_points(), spacing, closed, bridges);
    const Transform& t = transform();
    for (RoadPoint& p : path) {
        p.position = t.transform_point(p.position);
        p.right = normalized(t.transform_direction(p.right));
    }
    return path;
}

std::uint64_t RoadMesh::shape_hash() const {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    };
    for (Vec3 p : control_points()) mix(&p, sizeof p);
    for (Vec2 b : bridges) mix(&b, sizeof b);
    // A plain float array has no padding bytes, whose values could vary, to upset the hash. A new
    // field that shapes the mesh has to be mixed in here too.
    float f[6] = {width, kerb_width, shoulder_width, bridge_depth, spacing, float(lanes)};
    mix(f, sizeof f);
    bool flags[2] = {kerbs, closed};
    mix(flags, sizeof flags);
    mix(&line_color, sizeof line_color);
    return h;
}

}  // namespace eng
