#pragma once
// Draws a physics world's Bullet collision shapes as wireframe lines. Lines of one colour gather in
// one of two colour batches, the least recently used batch giving way to a new colour, so that the
// thousands of lines of a world reach the line sink in a few large blocks. The sink is the
// renderer's immediate debug drawing; until one is set, nothing is drawn.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PPhysics {

class PPhysicsWorldBullet;

class PBulletDebug {
public:
    static constexpr uint32_t kBatchCount = 2;
    static constexpr uint32_t kFrameVertexCount = 1024;

    // One call draws `count` points as a line list, in one colour (`colours` null) or one colour per
    // point; a null matrix is the identity.
    using LineSink = void (*)(const Vectormath::Scalar::Aos::Vector4* points, const Vectormath::Scalar::Aos::Vector4* colours,
                              uint32_t count, const Vectormath::Scalar::Aos::Vector4& colour,
                              const Vectormath::Scalar::Aos::Matrix4* worldMatrix, void* user);

    PBulletDebug();
    PBulletDebug(const PBulletDebug&) = delete;
    PBulletDebug& operator=(const PBulletDebug&) = delete;
    ~PBulletDebug();

    // The process-wide drawer, built on first use.
    static PBulletDebug& getInstance();

    void setLineSink(LineSink sink, void* user);
    void setWorldMatrix(const Vectormath::Scalar::Aos::Matrix4* worldMatrix) { m_worldMatrix = worldMatrix; }
    // Flushes, then splits a buffer of `count` points between the batches: the given storage
    // (borrowed) or an owned one. 0 releases it; PE_INVALID_ARGUMENT below 4 points or for a count
    // with bit 31 set, PE_OUT_OF_MEMORY when no buffer can be had.
    PResult setVertexBuffer(uint32_t count, Vectormath::Scalar::Aos::Vector4* storage);
    // Into a batch of its colour (the fourth component plays no part); line by line without a buffer.
    void drawLine(const Vectormath::Scalar::Aos::Vector3& from, const Vectormath::Scalar::Aos::Vector3& to,
                  const Vectormath::Scalar::Aos::Vector3& colour);
    // Never batched: one line with a colour at each end.
    void drawLine(const Vectormath::Scalar::Aos::Vector3& from, const Vectormath::Scalar::Aos::Vector3& to,
                  const Vectormath::Scalar::Aos::Vector3& fromColour, const Vectormath::Scalar::Aos::Vector3& toColour);
    void flush();
    // Draws the world's Bullet world through the batches, after any step in flight has finished.
    void drawWorld(PPhysicsWorldBullet& world, const Vectormath::Scalar::Aos::Matrix4* worldMatrix);

private:
    struct Batch {
        Vectormath::Scalar::Aos::Vector4 m_colour{0.0f, 0.0f, 0.0f, 1.0f};
        uint32_t m_capacity = 0;
        Vectormath::Scalar::Aos::Vector4* m_first = nullptr;
        Vectormath::Scalar::Aos::Vector4* m_end = nullptr;
        // 0 for the batch used last.
        uint32_t m_recency = 0;
    };

    void flushBatch(Batch& batch);
    void appendLine(Batch& batch, const Vectormath::Scalar::Aos::Vector3& from, const Vectormath::Scalar::Aos::Vector3& to,
                    const Vectormath::Scalar::Aos::Vector3& colour);

    Batch m_batches[kBatchCount];
    PArray<Vectormath::Scalar::Aos::Vector4> m_vertices;
    const Vectormath::Scalar::Aos::Matrix4* m_worldMatrix = nullptr;
    LineSink m_sink = nullptr;
    void* m_sinkUser = nullptr;
    // The adapter that Bullet calls; it lives only in the source file.
    struct BulletAdapter;
    BulletAdapter* m_adapter;
};

} // namespace Plinth::PPhysics
