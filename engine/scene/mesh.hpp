#pragma once
// Meshes made by code: flat-shaded triangles (three vertices each, so every face
// keeps its own normal, which is the low-poly look), a colour per vertex, and
// parts that each take one material slot of the renderer.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/mat4.hpp"

namespace eng {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    std::uint8_t color[4] = {255, 255, 255, 255};
    Vec2 uv;
};

struct MeshPart {
    std::uint32_t first = 0;  // first vertex
    std::uint32_t count = 0;  // vertices (a multiple of 3)
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<MeshPart> parts;
    Vec3 bounds_min{}, bounds_max{};

    bool empty() const { return vertices.empty(); }
    Vec3 centre() const { return (bounds_min + bounds_max) * 0.5f; }
    float radius() const { return length(bounds_max - bounds_min) * 0.5f; }
    std::size_t triangle_count() const { return vertices.size() / 3; }
    void compute_bounds();
};

class MeshBuilder {
public:
    MeshBuilder();

    // Starts the next material slot; triangles go to the current one.
    void next_part();
    void set_color(Color c) { color_ = c; }
    Color color() const { return color_; }
    // Far versions of a model. Level 1: round things are made with about half
    // their sides and balls with one subdivision less, each grown a little so
    // it shows about as wide as the full one. Level 2, for farther still: a
    // quarter of the sides, two subdivisions less, and shapes smaller than
    // farther_smallest left out. Set before the kind's build runs.
    void set_coarse(int level) { coarse_ = std::clamp(level, 0, 2); }
    int coarse() const { return coarse_; }
    // Metres: about a pixel and a half at 300 m in a 1280x720 window.
    static constexpr float farther_smallest = 0.4f;
    // Points and directions pass through the current transform.
    void push(const Mat4& local);
    void pop();

    // One face; turned so its normal points along `outward` when that is non-zero.
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward = {}, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {1, 1});
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward = {}, Vec2 uv_min = {0, 0}, Vec2 uv_max = {1, 1});

    // Primitives, each closed and centred as described.
    void box(Vec3 centre, Vec3 size);
    // Along +Y from `base`; radii at bottom and top (0 makes a cone).
    void cylinder(Vec3 base, float radius_bottom, float radius_top, float height, int sides, bool caps = true);
    // Along +X, centred on `centre` (wheels).
    void wheel(Vec3 centre, float radius, float width, int sides);
    // Low-poly ball: an icosahedron, optionally subdivided once; `jitter` roughens it (rocks).
    void ball(Vec3 centre, Vec3 radii, int detail = 0, float jitter = 0, std::uint32_t seed = 1);
    // A convex outline in the YZ plane (y up, z forward) extruded along X by `width`.
    void prism(const std::vector<Vec2>& outline_zy, float x_centre, float width);

    Mesh finish();

private:
    Vec3 point(Vec3 p) const;
    // At level 2: whether the box from lo to hi (before the current transform) is left out.
    bool too_small(Vec3 lo, Vec3 hi) const;
    void emit(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc);

    Mesh mesh_;
    Color color_{1, 1, 1, 1};
    std::vector<Mat4> stack_;
    int coarse_ = 0;
};

// Colour helpers for palettes.
Color rgb(int r, int g, int b);
Color shade(Color c, float factor);
Color mix(Color a, Color b, float t);

}  // namespace eng
