/*
 * Converts between directions, quaternions and Euler angles, using the axis and rotation order set
 * by Quat::euler.
 */
#include "engine/core/math.hpp"

namespace eng {

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // -90 becomes 270; a tiny negative such as -0.00001 rounds to 360 when added, so it is folded
    // to 0.
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
}  // namespace

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = eng::normalized(forward);
    // A zero direction gives the identity rotation.
    if (length(f) < 1e-6f) return {};
    Vec3 r = eng::normalized(cross(up, f));
    // Looking straight along up leaves the cross product empty, so +X stands in as the right axis.
    if (length(r) < 1e-6f) r = {1, 0, 0};
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a large component, which keeps the divisor s away from zero.
    // Facing (0, 0, -1) gives a trace of -1 and lands in the m11 branch: s = 4, q = (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::euler_angles() const {
    // Inverse of yaw * pitch * roll.
    float sinp = 2.0f * (w * x - y * z);
    // Rounding can push this just past 1, where asin returns NaN.
    sinp = std::clamp(sinp, -1.0f, 1.0f);
    float pitch = std::asin(sinp);
    float yaw, roll;
    // Near straight up or down, yaw and roll turn about the same axis, so yaw takes the whole
    // turn.
    if (std::fabs(sinp) > 0.9999f) {
        yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        roll = 0;
    } else {
        yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {wrap360(pitch * rad_to_deg), wrap360(yaw * rad_to_deg), wrap360(roll * rad_to_deg)};
}

}  // namespace eng
