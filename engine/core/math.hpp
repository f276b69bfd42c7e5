/*
 * Defines plain value types for vectors, rotations, affine matrices, colours and curves, with the
 * small scalar helpers they share. Angles cross this interface in degrees and become radians only
 * inside the trigonometry. A position is typically carried by a Quat or Mat4 built from Euler
 * angles, and in both the right-hand factor of a product is applied first. The types hold no
 * shared state; smoothDamp() relies on the caller to keep its velocity between calls.
 */
#pragma once
// Small vector maths for a 2D game that keeps a z and full 3D rotations (characters face
// left by a half turn about Y, which must mirror what is drawn).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact float comparison with no tolerance, so computed positions that look equal may differ.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrLength() const { return x * x + y * y; }
  // Vectors of length 1e-9 or less give zero rather than a division by almost nothing, so the
  // result is not always of unit length.
  Vec2 normalized() const { float l = length(); return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{}; }
  static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected, with z = 0. Going back through
  // xy() drops z.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrLength() const { return x * x + y * y + z * z; }
  // Same cutoff as Vec2: a near-zero vector gives zero, not a unit vector.
  Vec3 normalized() const { float l = length(); return l > 1e-9f ? *this / l : Vec3{}; }
  static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: cross(a, b) is -cross(b, a), and X cross Y gives +Z.
  static constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  // Avoids the square root; compare it with a squared radius, such as 9 for a range of 3.
  static constexpr float sqrDistance(Vec3 a, Vec3 b) { return (a - b).sqrLength(); }
  static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static Quat identity() { return {}; }
  // Rotation order Z, then X, then Y, applied to a vector: v' = Y * X * Z * v.
  static Quat euler(Vec3 deg);
  static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
  static Quat axisAngle(Vec3 axis, float deg);
  Vec3 toEuler() const;  // degrees, each in [0, 360)
  Quat operator*(const Quat& o) const;
  Vec3 rotate(Vec3 v) const;
  // The conjugate, which undoes the rotation only for a unit quaternion; call normalized() first
  // if products may have drifted.
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  // Compares components, not rotations: q and -q turn a vector the same way yet compare unequal.
  bool operator==(const Quat&) const = default;
};

// Column-major affine 4x4; enough for transform hierarchies and mirrored drawing.
struct Mat4 {
  // Element (row, col) is m[col * 4 + row], so the offset sits in m[12] to m[14]. The default is
  // identity.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  Mat4 operator*(const Mat4& o) const;
  // Applies the offset; vector() leaves it out, which suits directions and sizes but still scales
  // them.
  Vec3 point(Vec3 p) const;
  Vec3 vector(Vec3 v) const;
  Mat4 inverseAffine() const;
  Vec3 translation() const { return {m[12], m[13], m[14]}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // From "#rrggbb" or "#rrggbbaa"; returns white for anything else.
  static Color hex(const char* s);
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // Tints channel by channel, alpha included; white changes nothing, and two half alphas give
  // 0.25.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  // Packs red into the highest byte and alpha into the lowest. Channels are clamped to 0..1 first,
  // and 0.5 becomes 128.
  std::uint32_t rgba8() const;
};

// NaN fails both comparisons and comes back unchanged.
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.f, 1.f); }
// t is clamped, so lerp(10, 20, 1.5) gives 20 where lerpUnclamped gives 25.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { t = clamp01(t); return a + (b - a) * t; }
// Equal ends return 0 instead of dividing by zero. A descending range works too: inverseLerp(10,
// 0, 2.5) is 0.75.
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }
// Returns the target itself once in reach, so it cannot overshoot: from 0 to 10 by 3 goes 3, 6, 9,
// 10. maxDelta must not be negative.
inline float moveTowards(float cur, float target, float maxDelta) {
  return std::fabs(target - cur) <= maxDelta ? target : cur + (target > cur ? maxDelta : -maxDelta);
}
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int roundToInt(float v) { return int(std::lround(v)); }
// Unsigned angle between two vectors in degrees, [0, 180].
float angle(Vec2 a, Vec2 b);
float angle(Vec3 a, Vec3 b);
// Wraps degrees to [0, 360).
float wrapDegrees(float deg);
// Critically damped approach (as a camera follow uses); updates velocity in place.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
// Keep one velocity per moving value and pass it back each frame; resetting it restarts the motion
// from rest.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed = 1e30f);

// A keyframed curve (flash opacity and the like): cubic Hermite between keys, clamped outside.
struct Keyframe {
  // inTangent shapes the segment ending at this key and outTangent the one starting here, so the
  // first key's inTangent and the last key's outTangent have no effect.
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};
struct Curve {
  std::vector<Keyframe> keys;
  float evaluate(float t) const;
  // The time of the last key, not the span: keys at 1 and 3 give 3.
  float duration() const { return keys.empty() ? 0.f : keys.back().time; }
};

}  // namespace eng
