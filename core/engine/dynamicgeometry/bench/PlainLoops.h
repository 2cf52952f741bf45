#pragma once
// The arithmetic of a "Skin" network (four bones a vertex, the normal turned by the first) and of a
// three-target morph written as plain loops straight from the sources into the destinations: the
// baselines the modifier network benchmarks are timed against; and the scenes those benchmarks
// share, their sizes, skeleton and sources.
#include <cstdint>
#include <cstring>

#include "engine/core/maths/Vectormath.h"
#include "engine/testsupport/PBenchmark.h"

namespace Plinth::PDynamicGeometry::Bench {

// 200 meshes of 2,000 vertices a frame, skinned from a palette of 32 joints or morphed from three
// targets; each figure is the best of 10 repetitions.
constexpr uint32_t kMeshes = 200;
constexpr uint32_t kVertices = 2000;
constexpr uint32_t kBones = 32;
constexpr uint32_t kTargets = 3;
constexpr uint32_t kRepetitions = 10;

// Joint j's pose: turned about x and raised by j.
inline Vectormath::Scalar::Aos::Matrix4 jointPose(uint32_t j)
{
    using namespace Vectormath::Scalar::Aos;
    return Matrix4(Matrix3(Quat::rotation(0.05f * float(j), Vector3(1, 0, 0))), Vector3(0, float(j), 0));
}

// Bone b's skeleton matrix: turned about y and moved along x.
inline Vectormath::Scalar::Aos::Matrix4 skeletonMatrix(uint32_t b)
{
    using namespace Vectormath::Scalar::Aos;
    return Matrix4(Matrix3(Quat::rotation(0.1f * float(b), Vector3(0, 1, 0))), Vector3(float(b), 0, 1));
}

// Skin sources of `vertices` vertices: positions and normals in [-1, 1], four bones of the palette
// a vertex, each weighing a quarter.
inline void fillSkinSources(PBench::PInputRandom& random, size_t vertices, float* positions, float* normals,
                            float* weights, uint8_t* indices)
{
    const auto unit = [&] { return float(random.next() % 2001) / 1000.0f - 1.0f; };
    for (size_t i = 0; i < 3 * vertices; ++i)
        positions[i] = unit();
    for (size_t i = 0; i < 3 * vertices; ++i)
        normals[i] = unit();
    for (size_t i = 0; i < 4 * vertices; ++i) {
        weights[i] = 0.25f;
        indices[i] = uint8_t(random.next() % kBones);
    }
}

// A morph target's `floats` values, in [0, 10).
inline void fillMorphTarget(PBench::PInputRandom& random, size_t floats, float* values)
{
    for (size_t i = 0; i < floats; ++i)
        values[i] = float(random.next() % 1000) / 100.0f;
}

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
