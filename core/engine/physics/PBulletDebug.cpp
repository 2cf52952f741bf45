/*
 * Gathers coloured debug lines into vertex batches and passes each batch to the line sink in one
 * call. A batch holds lines of a single colour and is sent when it is full, when it must take
 * another colour or when the buffer changes. Bullet's own drawing comes in through an adapter that
 * forwards to the same drawLine methods. drawWorld ties this together for one world: it lends a
 * buffer, lets Bullet draw, then flushes and gives the buffer up.
 */
#include "engine/physics/PBulletDebug.h"

#include <new>

#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

// Exact comparison is enough, as a batch keeps the very values it was given; alpha is not
// compared.
bool sameColour(const Vector4& a, const Vector3& b)
{
    return a.getX() == b.getX() && a.getY() == b.getY() && a.getZ() == b.getZ();
}

} // namespace

// Lets Bullet draw through the owner, which creates and deletes it, so the reference stays valid.
struct PBulletDebug::BulletAdapter : btIDebugDraw {
    explicit BulletAdapter(PBulletDebug& owner) : m_owner(owner) {}

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override
    {
        m_owner.drawLine(fromBullet(from), fromBullet(to), fromBullet(colour));
    }
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColour, const btVector3& toColour) override
    {
        m_owner.drawLine(fromBullet(from), fromBullet(to), fromBullet(fromColour), fromBullet(toColour));
    }
    // These are pure virtual in btIDebugDraw and need bodies, even where nothing is drawn.
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    // Fixed, as setDebugMode ignores its argument: Bullet is asked for wireframe shapes only.
    int getDebugMode() const override { return DBG_DrawWireframe; }

    PBulletDebug& m_owner;
};

// The adapter is null when memory runs out; drawWorld tests for that, and lines drawn directly do
// not need it.
PBulletDebug::PBulletDebug() : m_adapter(new (std::nothrow) BulletAdapter(*this))
{
    // Recency 1 marks the batch that drawLine reuses for a new colour.
    m_batches[1].m_recency = 1;
}

PBulletDebug::~PBulletDebug() { delete m_adapter; }

PBulletDebug& PBulletDebug::getInstance()
{
    static PBulletDebug s_drawer;
    return s_drawer;
}

void PBulletDebug::setLineSink(LineSink sink, void* user)
{
    m_sink = sink;
    m_sinkUser = user;
}

PResult PBulletDebug::setVertexBuffer(uint32_t count, Vector4* storage)
{
    // Comes first because the waiting vertices lie in the storage that is about to be replaced.
    flush();
    if (count == 0) {
        m_vertices.destroy();
        for (Batch& batch : m_batches)
            batch.m_capacity = 0, batch.m_first = batch.m_end = nullptr;
        return PE_OK;
    }
    // Four vertices are the least that give each of two batches one line. The count must also
    // leave the kBorrowed bit clear.
    if (count < 4 || (count & PArrayBase<Vector4>::kBorrowed))
        return PE_INVALID_ARGUMENT;
    if (storage) {
        m_vertices.setBorrowedStorage(storage, int32_t(count));
    } else if (m_vertices.getCount() != count || m_vertices.isBorrowed()) {
        m_vertices.destroy();
        if (m_vertices.resize(count) != PE_OK)
            return PE_OUT_OF_MEMORY;
    }
    // Dividing first keeps the share even, so a line's two ends stay together: a count of 10 gives
    // 4 per batch and leaves 2 unused.
    const uint32_t perBatch = count / 4 * 2;
    for (uint32_t i = 0; i < kBatchCount; ++i) {
        Batch& batch = m_batches[i];
        batch.m_capacity = perBatch;
        batch.m_first = batch.m_end = m_vertices.getElements() + i * perBatch;
    }
    return PE_OK;
}

// Sends the waiting vertices with one colour for all, hence the null colour array. Without a sink
// they are dropped. The space is written again by later lines, so the sink must be done with the
// vertices when it returns.
void PBulletDebug::flushBatch(Batch& batch)
{
    const uint32_t count = uint32_t(batch.m_end - batch.m_first);
    if (count && m_sink)
        m_sink(batch.m_first, nullptr, count, batch.m_colour, m_worldMatrix, m_sinkUser);
    batch.m_end = batch.m_first;
}

void PBulletDebug::flush()
{
    for (Batch& batch : m_batches)
        flushBatch(batch);
}

void PBulletDebug::appendLine(Batch& batch, const Vector3& from, const Vector3& to, const Vector3& colour)
{
    // The waiting lines have to go out before the colour changes, or they would be drawn in the
    // new one.
    if (!sameColour(batch.m_colour, colour)) {
        flushBatch(batch);
        batch.m_colour = Vector4(colour, 1.0f);
    }
    // A line needs two free vertices. A batch with a buffer has room for at least two, so flushing
    // is enough.
    if (batch.m_capacity - uint32_t(batch.m_end - batch.m_first) < 2)
        flushBatch(batch);
    *batch.m_end++ = Vector4(from, 1.0f);
    *batch.m_end++ = Vector4(to, 1.0f);
}

void PBulletDebug::drawLine(const Vector3& from, const Vector3& to, const Vector3& colour)
{
    // Without a buffer each line goes to the sink at once.
    if (!m_batches[0].m_capacity) {
        if (m_sink) {
            const Vector4 points[2] = {Vector4(from, 1.0f), Vector4(to, 1.0f)};
            m_sink(points, nullptr, 2, Vector4(colour, 1.0f), m_worldMatrix, m_sinkUser);
        }
        return;
    }
    Batch* chosen = nullptr;
    for (Batch& batch : m_batches) {
        if (sameColour(batch.m_colour, colour)) {
            chosen = &batch;
            break;
        }
    }
    if (!chosen) {
        // The least recently used batch takes the new colour.
        chosen = &m_batches[0];
        for (Batch& batch : m_batches) {
            if (batch.m_recency == 1)
                chosen = &batch;
        }
    }
    appendLine(*chosen, from, to, colour);
    // Moves the chosen batch to the front. With recencies 0 and 1 and the second chosen, they
    // become 1 and 2, then the chosen one is set to 0. The old value is copied first because the
    // loop changes it.
    if (const uint32_t recency = chosen->m_recency; recency != 0) {
        for (Batch& batch : m_batches) {
            if (batch.m_recency <= recency)
                ++batch.m_recency;
        }
        chosen->m_recency = 0;
    }
}

// Bypasses the batches, which hold one colour each, so such a line can reach the sink before lines
// drawn earlier.
void PBulletDebug::drawLine(const Vector3& from, const Vector3& to, const Vector3& fromColour, const Vector3& toColour)
{
    if (!m_sink)
        return;
    const Vector4 points[2] = {Vector4(from, 1.0f), Vector4(to, 1.0f)};
    const Vector4 colours[2] = {Vector4(fromColour, 1.0f), Vector4(toColour, 1.0f)};
    m_sink(points, colours, 2, colours[0], m_worldMatrix, m_sinkUser);
}

void PBulletDebug::drawWorld(PPhysicsWorldBullet& world, const Matrix4* worldMatrix)
{
    // The world must not be read while a step is still running.
    world.waitForPendingStep();
    m_worldMatrix = worldMatrix;
    // Static and lent to the array, so drawing a frame allocates no vertices.
    static Vector4 s_storage[kFrameVertexCount];
    setVertexBuffer(kFrameVertexCount, s_storage);
    if (btDiscreteDynamicsWorld* bulletWorld = world.getDynamicsWorld(); bulletWorld && m_adapter) {
        bulletWorld->setDebugDrawer(m_adapter);
        bulletWorld->debugDrawWorld();
        // The world keeps the drawer only for this call.
        bulletWorld->setDebugDrawer(nullptr);
    }
    // A count of 0 flushes the remaining lines before it lets go of the storage.
    setVertexBuffer(0, nullptr);
}

} // namespace Plinth::PPhysics
