/*
 * Builds unit quaternions from angles, turns them back into Euler angles and blends between two of
 * them. FromEuler and ToEuler must agree on one rotation order, since the matrix terms read in
 * ToEuler hold for that order alone. The inputs are taken to be of unit length; only Slerp
 * normalises its result.
 */
#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace inkloop::platform {

Quaternion Quaternion::AxisAngle(float ax, float ay, float az, float degrees) {
    // A quaternion carries half the angle: 90° about z gives w and z of about 0.707.
    const float half = degrees * DEG_TO_RAD * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), ax * s, ay * s, az * s};
}

Quaternion Quaternion::FromEuler(Vec3 euler) {
    // The rightmost factor acts first, so z is applied before x and y.
    return AxisAngle(0, 1, 0, euler.y) * AxisAngle(1, 0, 0, euler.x) * AxisAngle(0, 0, 1, euler.z);
}

// For R = Ry Rx Rz the matrix gives sin x = -m12, tan y = m02 / m22 and
// tan z = m10 / m11.
Vec3 Quaternion::ToEuler() const {
    const float m02 = 2.0f * (x * z + w * y);
    const float m12 = 2.0f * (y * z - w * x);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    const float m10 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    const float angleX = std::asin(sinX);
    // Within about 0.26° of ±90° the usual terms for y and z nearly vanish, so y is taken from two
    // others.
    if (std::fabs(sinX) > 0.99999f) {
        const float m00 = 1.0f - 2.0f * (y * y + z * z);
        const float m20 = 2.0f * (x * z - w * y);
        return {angleX * RAD_TO_DEG, std::atan2(-m20, m00) * RAD_TO_DEG, 0.0f};
    }
    return {angleX * RAD_TO_DEG, std::atan2(m02, m22) * RAD_TO_DEG, std::atan2(m10, m11) * RAD_TO_DEG};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosine = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // A quaternion and its negative are the same rotation; flipping one selects the shorter arc.
    if (cosine < 0.0f) {
        b = {-b.w, -b.x, -b.y, -b.z};
        cosine = -cosine;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly the same rotation: the straight blend, renormalised, is as good and stays finite.
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    const Quaternion r{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
    const float length = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    return {r.w / length, r.x / length, r.y / length, r.z / length};
}

}  // namespace inkloop::platform
