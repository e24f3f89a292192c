/*
 * Does the matrix arithmetic that carries points from object space to clip space, and the
 * visibility test against the resulting frustum. Vectors are columns, so the right-hand matrix of
 * a product acts first, and a full chain reads projection * view * model. The translation,
 * scaling, rotation and orthographic builders start from the identity of a default Mat4 and write
 * just the cells that differ. Frustum::from takes a combined matrix and yields planes in the space
 * that matrix maps from, so projection * view gives world-space planes.
 */
#include "engine/scene/mat4.hpp"

#include <cmath>

namespace eng {

// The offset sits in the last column, which transform_point adds and transform_direction leaves
// out.
Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// The quaternion must have unit length, or the result is no pure rotation. A quarter turn about z
// (z = w = 0.7071) gives -1 at (0, 1) and 1 at (1, 0), taking the x axis to y.
Mat4 Mat4::rotation(Quat q) {
    Mat4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - z * w);
    r.at(0, 2) = 2 * (x * z + y * w);
    r.at(1, 0) = 2 * (x * y + z * w);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - x * w);
    r.at(2, 0) = 2 * (x * z - y * w);
    r.at(2, 1) = 2 * (y * z + x * w);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

// Equals translation * rotation * scaling without the two products. Multiplying whole columns
// makes the scale act first, along the object's own axes.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Depth z = -n maps to -1 and z = -f to 1. With n = 1 and f = 3 the third row holds -2 and -3: z =
// -3 gives 3, and dividing by w = 3 gives 1. The clip distances must differ and aspect must not be
// zero.
Mat4 Mat4::perspective(float fov_deg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fov_deg * deg_to_rad * 0.5f);
    // The identity has to go, since its 1 in the last cell would be added to w.
    r.m.fill(0);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    r.at(2, 2) = (f + n) / (n - f);
    r.at(2, 3) = 2 * f * n / (n - f);
    // Makes w equal to -z, the distance in front of the eye, so the divide shrinks far things.
    r.at(3, 2) = -1;
    return r;
}

// Maps the box to -1 to 1 on each axis: with l = 0 and r_ = 800, x = 800 gives 2 - 1 = 1. Opposite
// bounds must differ.
Mat4 Mat4::orthographic(float l, float r_, float b, float t, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 2 / (r_ - l);
    r.at(1, 1) = 2 / (t - b);
    r.at(2, 2) = -2 / (f - n);
    r.at(0, 3) = -(r_ + l) / (r_ - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::view(Vec3 p, Quat q) {
    // The camera looks along its +Z; GL's view space looks along -Z. Mirroring Z
    // also turns our left-handed world into GL's right-handed one, which is why
    // the renderer treats clockwise triangles as front faces.
    Mat4 inv_rot = rotation(q.inverse());
    Mat4 flip = scaling({1, 1, -1});
    // Undoes the eye's pose in reverse order: position first, then rotation, then the mirror. For
    // an unturned eye at z = -10 the world origin goes to 10, then -10, in front of the eye.
    return flip * inv_rot * translation(-p);
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Takes w as 1 and ignores the bottom row, so a perspective matrix needs project instead.
Vec3 Mat4::transform_point(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Any scale in the matrix changes the length; the result is not normalised.
Vec3 Mat4::transform_direction(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Vec3 Mat4::project(Vec3 p) const {
    Vec3 v = transform_point(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w near zero returns the undivided point instead of infinities. Behind a perspective eye w
    // is negative and the point comes out mirrored, so callers must rule that case out themselves.
    return std::fabs(w) > 1e-12f ? v / w : v;
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion; fine for a handful of matrices per frame.
    const float* a = m.data();
    // Written to a separate matrix because each cofactor needs the original values.
    Mat4 r;
    float* inv = r.m.data();
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first column using the four cofactors computed first.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A singular matrix yields the identity with no other signal. The limit is absolute: a uniform
    // scale of 1e-7 has determinant 1e-21 and already falls under it.
    if (std::fabs(det) < 1e-20f) return identity();
    for (float& v : r.m) v /= det;
    return r;
}

// Normals must shrink where the surface stretches to stay perpendicular: a scale of (2, 1, 1)
// gives factors 0.5, 1 and 1. The results are not unit length.
std::array<float, 9> Mat4::normal_matrix() const {
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A flattened object keeps its raw cofactors: scale (1, 1, 0) still carries z normals through.
    if (std::fabs(det) < 1e-20f) det = 1;
    float k = 1.0f / det;
    // Inverse transpose, stored column-major: element (row, col) at col * 3 + row.
    std::array<float, 9> n{};
    n[0] = (e * i - f * h) * k;
    n[3] = -(d * i - f * g) * k;
    n[6] = (d * h - e * g) * k;
    n[1] = -(b * i - c * h) * k;
    n[4] = (a * i - c * g) * k;
    n[7] = -(a * h - b * g) * k;
    n[2] = (b * f - c * e) * k;
    n[5] = -(a * f - c * d) * k;
    n[8] = (a * e - b * d) * k;
    return n;
}

// A point is inside when -w <= x <= w, and likewise for y and z. Each inequality is the last row
// plus or minus another row, giving left, right, bottom, top, near and far in that order.
Frustum Frustum::from(const Mat4& vp) {
    Frustum f;
    auto row = [&vp](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
    f.planes[0] = add(r3, r0, 1);
    f.planes[1] = add(r3, r0, -1);
    f.planes[2] = add(r3, r1, 1);
    f.planes[3] = add(r3, r1, -1);
    f.planes[4] = add(r3, r2, 1);
    f.planes[5] = add(r3, r2, -1);
    for (Vec4& p : f.planes) {
        // Unit normals turn the plane equation into a true distance, which sphere_visible compares
        // with a radius.
        float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (l > 1e-12f) p = {p.x / l, p.y / l, p.z / l, p.w / l};
    }
    return f;
}

// Rejects a sphere lying wholly behind one plane. One near a corner can pass while still outside,
// so true means possibly visible.
bool Frustum::sphere_visible(Vec3 c, float radius) const {
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

}  // namespace eng
