/*
 * Implements the rotation, matrix, colour, damping and curve maths. Euler angles become
 * quaternions through axisAngle() and the quaternion product; Mat4::trs() rotates the unit axes
 * with the result to build a matrix, which point() and vector() then apply. Degenerate input such
 * as a zero-length quaternion, a flat matrix or a malformed colour string yields a fixed fallback
 * value instead of an error.
 */
#include "engine/core/math.hpp"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace eng {

// A quaternion stores the half angle, so 180 degrees about Y gives roughly (0, 1, 0, 0).
Quat Quat::axisAngle(Vec3 axis, float deg) {
  Vec3 a = axis.normalized();
  float h = deg * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
  return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return {};
  return {x / l, y / l, z / l, w / l};
}

// Needs a unit quaternion; it expands q * v * q^-1 into two cross products. For a half turn about
// Y and v = (1, 0, 0), t is (0, 0, -2) and the result is (-1, 0, 0).
Vec3 Quat::rotate(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::cross(u, v) * 2.0f;
  return v + t * w + Vec3::cross(u, t);
}

Vec3 Quat::toEuler() const {
  // Inverse of euler(): R = Ry * Rx * Rz.
  Quat q = normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinx = clamp(sinx, -1.f, 1.f);
  float ex, ey, ez;
  // Within about 0.26 degrees of X = +/-90, the Y and Z turns share one axis and cannot be told
  // apart. Z is set to 0 and Y takes the whole turn.
  if (std::fabs(sinx) > 0.99999f) {
    ex = std::asin(sinx);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1 - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0;
  } else {
    ex = std::asin(sinx);
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1 - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1 - 2.0f * (q.x * q.x + q.z * q.z));
  }
  // Hides float noise by pulling angles within 0.001 of a whole degree onto it: 89.9998 becomes
  // 90. A value rounded up to 360 must go back to 0 to stay in range.
  auto snap = [](float deg) {
    float w = wrapDegrees(deg);
    float r = std::round(w);
    if (std::fabs(w - r) < 1e-3f) w = r;
    return w >= 360.f ? w - 360.f : w;
  };
  return {snap(ex * kRad2Deg), snap(ey * kRad2Deg), snap(ez * kRad2Deg)};
}

// The columns are the rotated axes times their scale, so a point is scaled, then rotated, then
// moved.
Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
  Mat4 o;
  Vec3 cx = r.rotate({1, 0, 0}) * s.x;
  Vec3 cy = r.rotate({0, 1, 0}) * s.y;
  Vec3 cz = r.rotate({0, 0, 1}) * s.z;
  float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
  std::memcpy(o.m, v, sizeof v);
  return o;
}

// The right operand acts first: (parent * child).point(p) equals parent.point(child.point(p)).
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

Vec3 Mat4::point(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::vector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z, m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::inverseAffine() const {
  // 3x3 inverse by cofactors, then the translation.
  const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 r;
  // A flat matrix, for example one with a zero scale on an axis, returns identity. The limit is
  // absolute, so a uniform scale of 0.00005 (determinant 1.25e-13) counts as flat too.
  if (std::fabs(det) < 1e-12f) return r;
  float inv = 1.0f / det;
  float n[9] = {A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv,
                B * inv, (a * i - c * g) * inv, -(a * f - c * d) * inv,
                C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv};
  // n is row-major: n[row*3+col]
  r.m[0] = n[0]; r.m[4] = n[1]; r.m[8] = n[2];
  r.m[1] = n[3]; r.m[5] = n[4]; r.m[9] = n[5];
  r.m[2] = n[6]; r.m[6] = n[7]; r.m[10] = n[8];
  Vec3 t = translation();
  // The offset must pass through the inverted 3x3 part before it is negated. With scale 2 and
  // offset 4, the inverse has scale 0.5 and offset -2, so 6 maps back to 1.
  Vec3 it = r.vector(t);
  r.m[12] = -it.x; r.m[13] = -it.y; r.m[14] = -it.z;
  return r;
}

Color Color::hex(const char* s) {
  if (!s || s[0] != '#') return white();
  std::size_t n = std::strlen(s + 1);
  if (n != 6 && n != 8) return white();
  // strtoul alone would accept a sign or stop quietly at a bad digit, so each character is checked
  // first.
  for (std::size_t k = 1; k <= n; ++k)
    if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return white();
  unsigned long v = std::strtoul(s + 1, nullptr, 16);
  // Six digits get an opaque alpha: "#ff8000" becomes 0xff8000ff.
  if (n == 6) v = (v << 8) | 0xff;
  return {float((v >> 24) & 0xff) / 255.f, float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f,
          float(v & 0xff) / 255.f};
}

std::uint32_t Color::rgba8() const {
  auto c = [](float v) { return std::uint32_t(std::lround(clamp01(v) * 255.f)); };
  return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
}

float angle(Vec2 a, Vec2 b) {
  float d = std::sqrt(a.sqrLength() * b.sqrLength());
  if (d < 1e-15f) return 0;
  return std::acos(clamp(Vec2::dot(a, b) / d, -1.f, 1.f)) * kRad2Deg;
}

float angle(Vec3 a, Vec3 b) {
  float d = std::sqrt(a.sqrLength() * b.sqrLength());
  if (d < 1e-15f) return 0;
  return std::acos(clamp(Vec3::dot(a, b) / d, -1.f, 1.f)) * kRad2Deg;
}

float wrapDegrees(float deg) {
  float w = std::fmod(deg, 360.f);
  if (w < 0) w += 360.f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float, which lies outside
  // the range.
  return w >= 360.f ? 0.f : w;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float ex = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = clamp(change, -maxChange, maxChange);
  // The capped change moves the working target nearer, so the true one is kept in original for the
  // overshoot test below.
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * ex;
  float out = target + (change + temp) * ex;
  // The step passed the real target: land on it and stop, or the value would swing around it.
  if ((original - current > 0.f) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0.f;
  }
  return out;
}

// The speed cap applies to each axis separately, not to the length of the movement.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
          smoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
          smoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

// Keys must be in ascending time order. Two inner keys at the same time make a step: the earlier
// value applies at that time, the later key from just after it.
float Curve::evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (std::size_t k = 1; k < keys.size(); ++k) {
    const Keyframe& a = keys[k - 1];
    const Keyframe& b = keys[k];
    if (t > b.time) continue;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they are scaled by the segment length. With flat
    // tangents from (0, 0) to (2, 10), t = 0.5 gives s = 0.25 and a value of 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
  }
  return keys.back().value;
}

}  // namespace eng
