#pragma once

#include "platform/core/Math.h"

namespace inkloop::platform {

// A 3D affine map: a 3x3 linear part (rows m[0..2]) and a translation.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    [[nodiscard]] Vec3 ApplyPoint(Vec3 p) const { return ApplyVector(p) + t; }
    [[nodiscard]] Vec3 ApplyVector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    [[nodiscard]] Affine operator*(const Affine& o) const;
    // The inverse; a singular map (a zero scale) inverts to the identity's linear part.
    [[nodiscard]] Affine Inverse() const;

    // Translation, Euler rotation in degrees applied about z, then x, then y, then scale.
    static Affine FromTrs(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
    static Affine Rotation(Vec3 eulerDegrees);
};

}  // namespace inkloop::platform
