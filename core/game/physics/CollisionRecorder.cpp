/*
 * Keeps one record per touching pair and stamps it with the current tick, so that first and last
 * sightings can be compared with the step marks.
 */
#include "game/physics/CollisionRecorder.h"

namespace Vornak::Physics {

using Plinth::PPhysics::PPhysicsRigidBody;

CollisionRecord* CollisionRecorder::see(PPhysicsRigidBody& bodyA, PPhysicsRigidBody& bodyB)
{
    for (uint32_t i = 0; i < mRecords.getCount(); ++i) {
        CollisionRecord& record = mRecords[i];
        // A pair matches in either order, so (A, B) and (B, A) share one record.
        if ((record.bodyA == &bodyA && record.bodyB == &bodyB) || (record.bodyA == &bodyB && record.bodyB == &bodyA)) {
            record.lastTick = mTickCount;
            return nullptr;
        }
    }
    CollisionRecord record;
    record.bodyA = &bodyA;
    record.bodyB = &bodyB;
    record.firstTick = record.lastTick = mTickCount;
    if (mRecords.add(record) != Plinth::PE_OK)
        return nullptr;
    return &mRecords[mRecords.getCount() - 1];
}

void CollisionRecorder::remove(uint32_t index)
{
    // The index must be below the count: past it nothing shifts, yet the last record still goes.
    for (uint32_t i = index + 1; i < mRecords.getCount(); ++i)
        mRecords[i - 1] = mRecords[i];
    mRecords.removeLast();
}

void CollisionRecorder::reset()
{
    mRecords.setCount(0);
    mTickCount = 0;
    mDispatchedTick = 0;
}

void CollisionRecorder::release() { mRecords.clear(); }

} // namespace Vornak::Physics
