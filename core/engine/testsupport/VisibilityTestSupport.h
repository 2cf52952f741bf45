#pragma once
// What the visibility tests share: a camera whose clip test and depth are exact on a grid of
// binary fractions, random boxes on that grid, a brute-force culling and ordering to compare
// with, a fixture that runs the preprocess ring and a pool of three workers, and a ring made
// smaller or taken away for a while.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth::Testing {

// Distinct instance pointers that are never followed.
inline PRendering::PMeshInstance* instanceToken(uint32_t index)
{
    static unsigned char tokens[1 << 16];
    return reinterpret_cast<PRendering::PMeshInstance*>(&tokens[index % sizeof(tokens)]);
}

// Looks along world +x from x = 3: view (x, y, z) = (z, y, 3 - x), so the depth of a point is
// x - 3. A right angle of view, near 1 and far 33, in a clip volume of -w..w on every axis.
inline PRendering::PViewRecord makeVisibilityCamera()
{
    using Vectormath::Scalar::Aos::Matrix4;
    using Vectormath::Scalar::Aos::Vector4;
    const Matrix4 view(Vector4(0, 0, -1, 0), Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), Vector4(0, 0, 3, 1));
    const Matrix4 projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, -1.0625f, -1),
                             Vector4(0, 0, -2.0625f, 0));
    PRendering::PViewRecord camera;
    camera.m_viewMatrix = PMatrix4x3(view);
    camera.m_projectionMatrix = projection;
    camera.m_viewProjectionMatrix = projection * view;
    return camera;
}

// The depth of a point for a set of the given mode.
inline float visibilityDepth(const Vectormath::Scalar::Aos::Vector3& point, int32_t mode)
{
    return mode >= 0 ? point.getX() - 3.0f : 3.0f - point.getX();
}

inline float gridValue(std::mt19937& random, int32_t low, int32_t high)
{
    return float(low + int32_t(random() % uint32_t(high - low + 1))) * 0.5f;
}

// A signed axis permutation, an optional scale of 2 and a whole translation: exact on the grid.
inline Vectormath::Scalar::Aos::Matrix4 randomPlacement(std::mt19937& random)
{
    using Vectormath::Scalar::Aos::Vector4;
    uint32_t axes[3] = {0, 1, 2};
    std::shuffle(axes, axes + 3, random);
    const float scale = random() % 2 ? 2.0f : 1.0f;
    Vector4 columns[3];
    for (uint32_t i = 0; i < 3; ++i) {
        float column[4] = {0, 0, 0, 0};
        column[axes[i]] = random() % 2 ? scale : -scale;
        columns[i] = Vector4(column[0], column[1], column[2], 0);
    }
    return Vectormath::Scalar::Aos::Matrix4(columns[0], columns[1], columns[2],
                                            Vector4(gridValue(random, -20, 20), gridValue(random, -20, 20),
                                                    gridValue(random, -20, 20), 1));
}

// A box around the camera's view, named by instance `index`.
inline PRendering::PMeshInstanceBounds randomBounds(std::mt19937& random, uint32_t index)
{
    PRendering::PMeshInstanceBounds bounds;
    bounds.m_min[0] = gridValue(random, -10, 90);
    bounds.m_min[1] = gridValue(random, -80, 80);
    bounds.m_min[2] = gridValue(random, -80, 80);
    for (float& size : bounds.m_size)
        size = gridValue(random, 0, 8);
    bounds.m_meshInstance = instanceToken(index);
    return bounds;
}

// The instances a set must find, in its order: boxes not wholly beyond one clip plane, ordered
// by the depth of their centres, equal depths in record order.
inline std::vector<PRendering::PMeshInstance*> bruteForceVisible(
    const std::vector<const PRendering::PMeshInstanceBounds*>& records, const PRendering::PViewRecord& camera,
    int32_t mode)
{
    using namespace Vectormath::Scalar::Aos;
    struct Hit {
        PRendering::PMeshInstance* m_instance;
        float m_depth;
    };
    std::vector<Hit> hits;
    for (const PRendering::PMeshInstanceBounds* record : records) {
        if (!record->m_meshInstance)
            continue;
        const Matrix4 world = PWorldMatrix::expand(record->m_worldMatrix);
        const Matrix4 clip = camera.m_viewProjectionMatrix * world;
        Vector4 corners[8];
        for (uint32_t i = 0; i < 8; ++i) {
            corners[i] = clip * Vector4(record->m_min[0] + (i & 1 ? record->m_size[0] : 0.0f),
                                        record->m_min[1] + (i & 2 ? record->m_size[1] : 0.0f),
                                        record->m_min[2] + (i & 4 ? record->m_size[2] : 0.0f), 1.0f);
        }
        bool culled = false;
        for (int axis = 0; axis < 3; ++axis) {
            culled |= std::all_of(corners, corners + 8, [axis](const Vector4& c) { return c[axis] > c.getW(); });
            culled |= std::all_of(corners, corners + 8, [axis](const Vector4& c) { return c[axis] < -c.getW(); });
        }
        if (culled)
            continue;
        const Point3 centre = world * Point3(record->m_min[0] + record->m_size[0] * 0.5f,
                                             record->m_min[1] + record->m_size[1] * 0.5f,
                                             record->m_min[2] + record->m_size[2] * 0.5f);
        hits.push_back({record->m_meshInstance, visibilityDepth(Vector3(centre), mode)});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.m_depth < b.m_depth; });
    std::vector<PRendering::PMeshInstance*> instances;
    for (const Hit& hit : hits)
        instances.push_back(hit.m_instance);
    return instances;
}

// While it lives, the process-wide preprocess ring runs on the first `bytes` of `memory`, or there
// is no ring at all for 0; then on the first `restoredBytes` again, empty. Every block of the ring
// must have been released at both ends.
class RingInjection {
public:
    RingInjection(void* memory, uint32_t bytes, uint32_t restoredBytes)
        : m_memory(memory), m_restoredBytes(restoredBytes)
    {
        run(bytes);
    }
    ~RingInjection() { run(m_restoredBytes); }
    RingInjection(const RingInjection&) = delete;
    RingInjection& operator=(const RingInjection&) = delete;

private:
    void run(uint32_t bytes)
    {
        PPreprocessRingBuffer& ring = PPreprocessRingBuffer::instance();
        EXPECT_EQ(ring.terminate(), PE_OK);
        if (bytes) {
            EXPECT_EQ(ring.initialise(m_memory, bytes), PE_OK);
        }
    }

    void* m_memory;
    uint32_t m_restoredBytes;
};

// The process-wide preprocess ring and a pool of three workers, for the whole suite.
class VisibilityFixture : public ::testing::Test {
public:
    static constexpr uint32_t kRingBytes = 1u << 20;

    static void SetUpTestSuite()
    {
        s_ringMemory = allocateAligned(kRingBytes, 16);
        ASSERT_EQ(PPreprocessRingBuffer::instance().initialise(s_ringMemory, kRingBytes), PE_OK);
        s_pool = new PThreadPoolWorkStealing(3, 256);
        ASSERT_EQ(s_pool->initialize(), PE_OK);
    }

    static void TearDownTestSuite()
    {
        s_pool->terminate();
        delete s_pool;
        s_pool = nullptr;
        EXPECT_EQ(PPreprocessRingBuffer::instance().terminate(), PE_OK);
        deallocate(s_ringMemory);
        s_ringMemory = nullptr;
    }

    static PThreadPool& pool() { return *s_pool; }
    // The suite's ring on `bytes` of its memory (none for 0) while the injection lives.
    static RingInjection injectRing(uint32_t bytes) { return RingInjection(s_ringMemory, bytes, kRingBytes); }

private:
    static inline void* s_ringMemory = nullptr;
    static inline PThreadPoolWorkStealing* s_pool = nullptr;
};

} // namespace Plinth::Testing
