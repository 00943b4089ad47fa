/*
 * Composes, inverts and builds affine maps that act on column vectors, so in a product the
 * right-hand map is applied first. FromTrs starts from Rotation and adds scale and translation.
 */
#include "platform/core/Affine.h"

#include <cmath>

namespace inkloop::platform {

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        }
    }
    // The other map's offset passes through this one: doubling plus 1 along x, applied to an
    // offset of 3, gives 2 * 3 + 1 = 7.
    r.t = ApplyPoint(o.t);
    return r;
}

Affine Affine::Inverse() const {
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Affine r;
    // A scale of 0.00001 on all axes already counts as singular, its determinant being 1e-15.
    if (std::fabs(det) < 1e-12f) {
        r.t = -t;
        return r;
    }
    const float inv = 1.0f / det;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    // Undoes the translation in the inverted space. For scale 2 and t.x = 4 this gives -2, so 10
    // maps back to 10 / 2 - 2 = 3.
    r.t = -r.ApplyVector(t);
    return r;
}

Affine Affine::Rotation(Vec3 e) {
    const float cx = std::cos(e.x * DEG_TO_RAD), sx = std::sin(e.x * DEG_TO_RAD);
    const float cy = std::cos(e.y * DEG_TO_RAD), sy = std::sin(e.y * DEG_TO_RAD);
    const float cz = std::cos(e.z * DEG_TO_RAD), sz = std::sin(e.z * DEG_TO_RAD);
    Affine rx, ry, rz;
    rx.m[1][1] = cx; rx.m[1][2] = -sx; rx.m[2][1] = sx; rx.m[2][2] = cx;
    ry.m[0][0] = cy; ry.m[0][2] = sy; ry.m[2][0] = -sy; ry.m[2][2] = cy;
    rz.m[0][0] = cz; rz.m[0][1] = -sz; rz.m[1][0] = sz; rz.m[1][1] = cz;
    // z is applied first, then x, then y.
    return ry * rx * rz;
}

Affine Affine::FromTrs(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    Affine r = Rotation(eulerDegrees);
    for (int i = 0; i < 3; ++i) {
        // Scaling columns, not rows, applies scale before rotation: x scale 2 with 90 degrees
        // about z takes (1, 0, 0) to (0, 2, 0).
        r.m[i][0] *= scale.x;
        r.m[i][1] *= scale.y;
        r.m[i][2] *= scale.z;
    }
    r.t = position;
    return r;
}

}  // namespace inkloop::platform
