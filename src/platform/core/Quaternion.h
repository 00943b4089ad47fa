#pragma once

#include "platform/core/Math.h"

namespace inkloop::platform {

// A unit quaternion, for turning between Euler angles smoothly. Euler angles
// are degrees applied as a Transform applies them: about z, then x, then y.
struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    [[nodiscard]] Quaternion operator*(const Quaternion& o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }

    // A turn of `degrees` about the unit axis (ax, ay, az).
    [[nodiscard]] static Quaternion AxisAngle(float ax, float ay, float az, float degrees);
    [[nodiscard]] static Quaternion FromEuler(Vec3 euler);
    // Back to Euler angles in the same order; at x = ±90° only y - z is defined and z is 0.
    [[nodiscard]] Vec3 ToEuler() const;
    // The short way round from a to b; t is clamped to 0..1.
    [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t);
};

}  // namespace inkloop::platform
