#pragma once
// The arithmetic of a "Skin" network (four bones a vertex, the normal turned by the first) and of a
// three-target morph written as plain loops straight from the sources into the destinations: the
// baselines the modifier network benchmarks are timed against.
#include <cstdint>
#include <cstring>

#include "engine/core/maths/Vectormath.h"

namespace Plinth::PDynamicGeometry::Bench {

inline void skinPlainly(const Vectormath::Scalar::Aos::Matrix4* palette, uint32_t vertices, const float* positions,
                        const float* normals, const float* weights, const uint8_t* indices, float* outPositions,
                        float* outNormals)
{
    for (uint32_t v = 0; v < vertices; ++v) {
        const float* p = positions + 3 * v;
        const float* w = weights + 4 * v;
        const uint8_t* i = indices + 4 * v;
        float out[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const float* e = palette[i[k]].m_elements;
            for (int r = 0; r < 3; ++r)
                out[r] += w[k] * (e[r] * p[0] + e[4 + r] * p[1] + e[8 + r] * p[2] + e[12 + r]);
        }
        std::memcpy(outPositions + 3 * v, out, sizeof(out));
        const float* n = normals + 3 * v;
        const float* e = palette[i[0]].m_elements;
        for (int r = 0; r < 3; ++r)
            outNormals[3 * v + r] = e[r] * n[0] + e[4 + r] * n[1] + e[8 + r] * n[2];
    }
}

inline void morphPlainly(const float* a, const float* b, const float* c, const float (&weights)[3], uint32_t floats,
                         float* out)
{
    for (uint32_t i = 0; i < floats; ++i)
        out[i] = a[i] * weights[0] + b[i] * weights[1] + c[i] * weights[2];
}

} // namespace Plinth::PDynamicGeometry::Bench
