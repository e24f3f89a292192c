#pragma once
// Column-major 4x4 matrices as OpenGL wants them. View space looks down -Z, so
// the world's +Z forward is mirrored in the view matrix.
#include <array>

#include "engine/core/math.hpp"

namespace eng {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[std::size_t(col * 4 + row)]; }
    float at(int row, int col) const { return m[std::size_t(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scaling(Vec3 s);
    static Mat4 rotation(Quat q);
    static Mat4 trs(Vec3 t, Quat q, Vec3 s);
    // Vertical field of view in degrees.
    static Mat4 perspective(float fov_deg, float aspect, float near_clip, float far_clip);
    static Mat4 orthographic(float left, float right, float bottom, float top, float near_clip, float far_clip);
    // World to view for an eye at `position` looking along `rotation`'s forward (+Z).
    static Mat4 view(Vec3 position, Quat rotation);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transform_point(Vec3 p) const;
    Vec3 transform_direction(Vec3 d) const;
    // x, y, z divided by w.
    Vec3 project(Vec3 p) const;
    Mat4 inverse() const;
    // The upper 3x3 block's inverse transpose, for normals (column-major 9 floats).
    std::array<float, 9> normal_matrix() const;
};

// A plane as (normal, d): dot(normal, p) + d >= 0 is inside.
struct Frustum {
    Vec4 planes[6];
    static Frustum from(const Mat4& view_proj);
    bool sphere_visible(Vec3 centre, float radius) const;
};

}  // namespace eng
