/*
 * Turns shape calls into flat-shaded triangles under a stack of transforms and hands them over as
 * one mesh. The primitives all end in tri, which moves the corners by the top of the stack, winds
 * them to an outward hint and passes them to emit. Emit stamps the current colour on three new
 * vertices and grows the last part, so a part's vertices lie together and the part list must not
 * be empty. Colour, transform and coarse level are read as each shape is added, so they have to be
 * set before it.
 */
#include "engine/scene/mesh.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Starts from the first vertex, not from zero, or a mesh away from the origin would get a box
// stretched to reach it. An empty mesh gets a zero box, hence radius 0.
void Mesh::compute_bounds() {
    if (vertices.empty()) {
        bounds_min = bounds_max = {};
        return;
    }
    bounds_min = bounds_max = vertices[0].position;
    for (const Vertex& v : vertices) {
        bounds_min = {std::min(bounds_min.x, v.position.x), std::min(bounds_min.y, v.position.y),
                      std::min(bounds_min.z, v.position.z)};
        bounds_max = {std::max(bounds_max.x, v.position.x), std::max(bounds_max.y, v.position.y),
                      std::max(bounds_max.z, v.position.z)};
    }
}

MeshBuilder::MeshBuilder() {
    stack_.push_back(Mat4::identity());
    mesh_.parts.push_back({});
}

// Vertices are only appended, so the current count is where the new part begins: after one full
// box (12 triangles) that is 36.
void MeshBuilder::next_part() {
    std::uint32_t n = std::uint32_t(mesh_.vertices.size());
    mesh_.parts.push_back({n, 0});
}

// Multiplied on the right, so the new transform acts inside those already pushed.
void MeshBuilder::push(const Mat4& local) { stack_.push_back(stack_.back() * local); }

void MeshBuilder::pop() {
    // The identity at the bottom stays, since point and tri read the top unchecked; a surplus pop
    // does nothing.
    if (stack_.size() > 1) stack_.pop_back();
}

Vec3 MeshBuilder::point(Vec3 p) const { return stack_.back().transform_point(p); }

// Measures the box after the transform, trying all eight corners because a rotation can make any
// of them the outermost. The longest side decides: a pole 0.05 wide and 3 high stays, a 0.3 cube
// goes.
bool MeshBuilder::too_small(Vec3 lo, Vec3 hi) const {
    if (coarse_ < 2) return false;
    Vec3 a{1e30f, 1e30f, 1e30f}, b{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        Vec3 p = point({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
        b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
    }
    return std::max({b.x - a.x, b.y - a.y, b.z - a.z}) < farther_smallest;
}

void MeshBuilder::emit(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    Vec3 n = normalized(cross(b - a, c - a));
    // Leaving before any vertex is added keeps each part's count a multiple of 3.
    if (n == Vec3{}) return;  // degenerate
    // Clamped first, because the cast to eight bits would wrap: 1.2 would give 306 and end as 50.
    auto to8 = [](float f) { return std::uint8_t(std::lround(clamp01(f) * 255.0f)); };
    Vertex v;
    v.normal = n;
    v.color[0] = to8(color_.r);
    v.color[1] = to8(color_.g);
    v.color[2] = to8(color_.b);
    v.color[3] = to8(color_.a);
    v.position = a, v.uv = ua;
    mesh_.vertices.push_back(v);
    v.position = b, v.uv = ub;
    mesh_.vertices.push_back(v);
    v.position = c, v.uv = uc;
    mesh_.vertices.push_back(v);
    mesh_.parts.back().count += 3;
}

void MeshBuilder::tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec2 ua, Vec2 ub, Vec2 uc) {
    a = point(a), b = point(b), c = point(c);
    if (!(outward == Vec3{})) {
        // The hint takes the same transform as the corners, so the test also holds under a
        // mirroring one. Only the sign of the dot product counts; the hint need not have unit
        // length.
        Vec3 o = stack_.back().transform_direction(outward);
        if (dot(cross(b - a, c - a), o) < 0) {
            std::swap(b, c);
            // Texture coordinates move with their corners, or the image would be skewed on turned
            // faces.
            std::swap(ub, uc);
        }
    }
    emit(a, b, c, ua, ub, uc);
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 lo, Vec2 hi) {
    // Corners go round the edge, and the split runs from a to c. Without a hint the first
    // triangle's normal serves both halves, so they face the same way.
    if (outward == Vec3{}) outward = cross(b - a, c - a);
    tri(a, b, c, outward, {lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y});
    tri(a, c, d, outward, {lo.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y});
}

void MeshBuilder::box(Vec3 c, Vec3 s) {
    if (too_small(c - s * 0.5f, c + s * 0.5f)) return;
    Vec3 h = s * 0.5f;
    // Bit 0 of the index picks the x side, bit 1 y and bit 2 z: p[5], binary 101, is +x, -y, +z.
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = {c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)};
    // Texture coordinates run to the face's size instead of 1, so a texture repeats once per unit
    // and is not stretched.
    quad(p[0], p[1], p[3], p[2], {0, 0, -1}, {0, 0}, {s.x, s.y});  // back
    quad(p[4], p[5], p[7], p[6], {0, 0, 1}, {0, 0}, {s.x, s.y});   // front
    quad(p[0], p[4], p[6], p[2], {-1, 0, 0}, {0, 0}, {s.z, s.y});  // left
    quad(p[1], p[5], p[7], p[3], {1, 0, 0}, {0, 0}, {s.z, s.y});   // right
    quad(p[0], p[1], p[5], p[4], {0, -1, 0}, {0, 0}, {s.x, s.z});  // bottom
    quad(p[2], p[3], p[7], p[6], {0, 1, 0}, {0, 0}, {s.x, s.z});   // top
}

void MeshBuilder::cylinder(Vec3 base, float r0, float r1, float height, int sides, bool caps) {
    sides = std::max(sides, 3);
    const float widest = std::max(r0, r1);
    if (too_small({base.x - widest, base.y, base.z - widest}, {base.x + widest, base.y + height, base.z + widest}))
        return;
    if (coarse_ > 0 && sides > (coarse_ == 1 ? 4 : 3)) {
        // Seen from the side a polygon is as wide, on average, as its perimeter over pi:
        // keep that, so thin poles keep their width and round things their size.
        const int fine = sides;
        // Twelve sides become 6 at level 1 and 3 at level 2. The test above keeps this from ever
        // adding sides.
        sides = coarse_ == 1 ? std::max((sides + 1) / 2, 4) : std::max((sides + 3) / 4, 3);
        // A polygon's perimeter is 2 * r * n * sin(pi / n), so this is the ratio of the two: from
        // 12 sides to 6, 3.106 / 3 = 1.035.
        const float grow = (float(fine) * std::sin(pi / float(fine))) / (float(sides) * std::sin(pi / float(sides)));
        r0 *= grow;
        r1 *= grow;
    }
    Vec3 top = base + Vec3{0, height, 0};
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * pi * float(i) / float(sides), a1 = 2 * pi * float(i + 1) / float(sides);
        Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        // Points out through the middle of this side, so the order of the corners below does not
        // matter.
        Vec3 mid = normalized(d0 + d1);
        Vec2 u0{float(i) / float(sides), 0}, u1{float(i + 1) / float(sides), 1};
        // At a tip the upper edge has no length, so one triangle per side is enough and the top
        // cap is left out too.
        if (r1 <= 1e-5f) {
            tri(base + d0 * r0, base + d1 * r0, top, mid, {u0.x, 0}, {u1.x, 0}, {u0.x, 1});
        } else {
            quad(base + d0 * r0, base + d1 * r0, top + d1 * r1, top + d0 * r1, mid, u0, u1);
        }
        if (caps) {
            tri(base, base + d1 * r0, base + d0 * r0, {0, -1, 0});
            if (r1 > 1e-5f) tri(top, top + d0 * r1, top + d1 * r1, {0, 1, 0});
        }
    }
}

void MeshBuilder::wheel(Vec3 c, float radius, float width, int sides) {
    // Turns the cylinder's Y axis onto X; starting half a width below zero then centres it on c.
    push(Mat4::translation(c) * Mat4::rotation(Quat::angle_axis(-90, {0, 0, 1})));
    cylinder({0, -width * 0.5f, 0}, radius, radius, width, sides, true);
    pop();
}

namespace {

// Spreads neighbouring inputs over unrelated values; unsigned arithmetic wraps, so the result is
// repeatable.
std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

// Splits an icosahedron on the unit sphere, then stretches it by the radii and pushes points in or
// out. The same seed gives the same ball.
void MeshBuilder::ball(Vec3 c, Vec3 radii, int detail, float jitter, std::uint32_t seed) {
    if (too_small(c - radii, c + radii)) return;
    for (int step = 0; step < coarse_ && detail > 0; ++step) {
        // A coarser ball lies inside the finer one; grown by the ratio of their
        // mean widths (worked out over all directions) it shows about as large.
        static constexpr float grow[] = {1.0653f, 1.0184f, 1.0047f};
        // Detail 2 at coarse level 2 grows by 1.0184, then 1.0653, and ends as the bare
        // icosahedron, about 1.085 times as large.
        radii = radii * grow[std::min(detail, 3) - 1];
        --detail;
    }
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Vec3& p : v) p = normalized(p);
    // Each pass makes four faces of one: 20, 80, 320. Midpoints are normalized back onto the
    // sphere, which is what rounds the shape.
    for (int d = 0; d < detail; ++d) {
        std::vector<std::array<int, 3>> next;
        auto mid = [&v](int a, int b) {
            v.push_back(normalized(v[std::size_t(a)] + v[std::size_t(b)]));
            return int(v.size() - 1);
        };
        for (auto& tr : f) {
            // Shared edges would need a cache to stay watertight; with flat faces a
            // duplicate midpoint is the same point, so this stays closed.
            int ab = mid(tr[0], tr[1]), bc = mid(tr[1], tr[2]), ca = mid(tr[2], tr[0]);
            next.push_back({tr[0], ab, ca});
            next.push_back({tr[1], bc, ab});
            next.push_back({tr[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        f = std::move(next);
    }
    auto place = [&](Vec3 p) {
        float k = 1.0f;
        if (jitter > 0) {
            // Same direction, same push: points shared by faces stay together.
            auto q = [](float x) { return std::uint32_t(std::lround(x * 1000.0f) + 100000); };
            std::uint32_t h = hash32(q(p.x) * 73856093U ^ q(p.y) * 19349663U ^ q(p.z) * 83492791U ^ seed);
            // The remainder 0 to 999 maps to -1 up to 0.998: with jitter 0.2, a remainder of 250
            // gives -0.5 and k = 0.9.
            k = 1.0f + jitter * (float(h % 1000) / 500.0f - 1.0f);
        }
        return c + Vec3{p.x * radii.x, p.y * radii.y, p.z * radii.z} * k;
    };
    for (auto& tr : f) {
        Vec3 a = place(v[std::size_t(tr[0])]), b = place(v[std::size_t(tr[1])]), cc = place(v[std::size_t(tr[2])]);
        // The direction from the centre to the middle of the face is the outward hint.
        tri(a, b, cc, (a + b + cc) / 3.0f - c);
    }
}

// In the outline, x is forward (z in space) and y is up. Fewer than three points enclose nothing
// and add nothing.
void MeshBuilder::prism(const std::vector<Vec2>& o, float x, float width) {
    if (o.size() < 3) return;
    Vec3 lo{x - width * 0.5f, 1e30f, 1e30f}, hi{x + width * 0.5f, -1e30f, -1e30f};
    for (Vec2 p : o)
        lo = {lo.x, std::min(lo.y, p.y), std::min(lo.z, p.x)}, hi = {hi.x, std::max(hi.y, p.y), std::max(hi.z, p.x)};
    if (too_small(lo, hi)) return;
    float l = x - width * 0.5f, r = x + width * 0.5f;
    Vec2 mid{};
    for (Vec2 p : o) mid = mid + p;
    // The average of a convex outline's points lies inside it, so it can be the hub of both end
    // fans and the point that edges face away from. A concave outline breaks both uses.
    mid = mid * (1.0f / float(o.size()));
    for (std::size_t i = 0; i < o.size(); ++i) {
        // The remainder joins the last point back to the first.
        Vec2 a = o[i], b = o[(i + 1) % o.size()];
        Vec3 out{0, (a.y + b.y) * 0.5f - mid.y, (a.x + b.x) * 0.5f - mid.x};
        quad({l, a.y, a.x}, {r, a.y, a.x}, {r, b.y, b.x}, {l, b.y, b.x}, out);
        tri({l, mid.y, mid.x}, {l, a.y, a.x}, {l, b.y, b.x}, {-1, 0, 0});
        tri({r, mid.y, mid.x}, {r, b.y, b.x}, {r, a.y, a.x}, {1, 0, 0});
    }
}

Mesh MeshBuilder::finish() {
    mesh_.compute_bounds();
    Mesh out = std::move(mesh_);
    // The builder can be used again: it gets back the first part that emit needs, while colour,
    // transforms and coarse level carry over.
    mesh_ = Mesh{};
    mesh_.parts.push_back({});
    return out;
}

Color rgb(int r, int g, int b) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1}; }
// Alpha is kept; a factor above 1 brightens until a channel reaches 1.
Color shade(Color c, float k) { return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a}; }
// t is not clamped: from 0.2 to 0.6, 0.25 gives 0.3 but 1.5 gives 0.8, past b.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace eng
