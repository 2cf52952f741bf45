#pragma once
// The touching pairs the physics step reports, kept from one dispatch to the next. A pair is
// recorded once, at the tick it is first seen; seeing it again moves its last tick. The two step
// marks tell the dispatch what changed: a record first seen after the dispatched mark began since
// the last dispatch, one not seen at the current tick has ended.
#include <cstdint>

#include "base/Vector.h"
#include "game/physics/RigidBodyMetadata.h"

namespace Vornak::Physics {

class CollisionRecorder {
public:
    // The pair is seen at the current tick. A pair not yet recorded gets a record, returned for the
    // caller to fill in its contact; null for a known pair, and when the records cannot grow (the
    // contact then goes unrecorded rather than written past the storage).
    CollisionRecord* see(Plinth::PPhysics::PPhysicsRigidBody& bodyA, Plinth::PPhysics::PPhysicsRigidBody& bodyB);
    // The later records move down one place.
    void remove(uint32_t index);
    void advanceTick() { ++mTickCount; }
    void markDispatched() { mDispatchedTick = mTickCount; }
    bool hasBegun(const CollisionRecord& record) const { return record.firstTick > mDispatchedTick; }
    bool hasEnded(const CollisionRecord& record) const { return record.lastTick < mTickCount; }
    // No records and both marks 0; the storage stays for the next records.
    void reset();
    // No records, and the storage freed; the marks stay.
    void release();

    uint32_t getCount() const { return mRecords.getCount(); }
    const CollisionRecord& getRecord(uint32_t index) const { return mRecords[index]; }
    uint32_t getTickCount() const { return mTickCount; }

private:
    Vornak::Vector<CollisionRecord> mRecords;
    uint32_t mTickCount = 0;
    uint32_t mDispatchedTick = 0;
};

} // namespace Vornak::Physics
