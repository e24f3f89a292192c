/*
 * Holds the value types and free functions for vectors, colours and rotations. Rotations are meant
 * to be unit quaternions: angle_axis, euler and look_rotation build them, operator* combines them
 * or turns a vector, and euler_angles reads them back in degrees. Equality on these types is
 * exact, so computed values are better compared with distance or angle_between.
 */
#pragma once
// Small vector and rotation types. The world is Y-up with +Z forward and +X right;
// a positive yaw turns the forward axis towards +X. Angles in the API are degrees.
#include <algorithm>
#include <cmath>

namespace eng {

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg_to_rad = pi / 180.0f;
inline constexpr float rad_to_deg = 180.0f / pi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: cross(up, forward) is (1, 0, 0), which is right, and swapping the two gives left.
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 v) { return std::sqrt(dot(v, v)); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }
inline Vec3 normalized(Vec3 v) {
    float l = length(v);
    // A vector too short to divide by comes back as zero, not NaN; look_rotation tests for that
    // result.
    return l > 1e-9f ? v / l : Vec3{};
}
// t is not clamped, so values outside 0..1 go beyond a or b.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    static Quat angle_axis(float degrees, Vec3 axis) {
        Vec3 n = eng::normalized(axis);
        // A quaternion stores half the angle: 90 degrees about Y gives (0, 0.7071, 0, 0.7071).
        float h = degrees * deg_to_rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Applied as roll (z), then pitch (x), then yaw (y).
    static Quat euler(float pitch_x, float yaw_y, float roll_z) {
        // Products apply from right to left, which is why roll stands last here.
        return angle_axis(yaw_y, {0, 1, 0}) * angle_axis(pitch_x, {1, 0, 0}) * angle_axis(roll_z, {0, 0, 1});
    }
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

    // The result turns by o first, then by this one.
    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Turns v without building a matrix; correct for unit quaternions only. For a yaw of 90 and v
    // = (0, 0, 1), t is (1.414, 0, 0), v + t * w is (1, 0, 1), and the last cross adds (0, 0, -1),
    // giving (1, 0, 0).
    Vec3 operator*(Vec3 v) const {
        Vec3 q{x, y, z};
        Vec3 t = cross(q, v) * 2.0f;
        return v + t * w + cross(q, t);
    }
    // This is the conjugate, which equals the inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // Falls back to the identity when there is no length to divide by.
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Degrees in [0, 360), in the same convention as euler().
    Vec3 euler_angles() const;
    bool operator==(const Quat&) const = default;
};

inline float angle_between(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign is dropped; the result lies in 0..180.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding may take d above 1, where acos gives NaN.
    return 2.0f * std::acos(std::min(d, 1.0f)) * rad_to_deg;
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float move_towards(float current, float target, float max_delta) {
    // Returning the target itself prevents overshoot: from 0 to 1 by 0.3 goes 0.3, 0.6, 0.9, then
    // 1.
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

}  // namespace eng
