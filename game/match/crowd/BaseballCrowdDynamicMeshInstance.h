#pragma once
// One draw of the crowd: the frame's draw records of one level of one member mesh or attachment,
// copied for the render thread, whose vertex streams are filled from that copy. The record array
// has a fixed room, so a frame never allocates; a full batch refuses and the caller tries a
// coarser level.
#include <cstdint>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"

namespace Vornak::dov {

// What one drawn seat (or its head or hand) hands the crowd effect.
struct CrowdDrawRecord {
    // The seat's matrix with the draw scale.
    Vectormath::Scalar::Aos::Matrix4 mTransform;
    // The seat's random values r1 to r4.
    Vectormath::Scalar::Aos::Vector4 mRandom;
    // The colour cell (u, v), the facing value and 0.
    Vectormath::Scalar::Aos::Vector4 mColour;
};

// The head of the render thread's copy; the records and the instance's matrix follow it.
struct CrowdVertexDataHeader {
    uint32_t mRecordCount;
    uint32_t mReserved[3];
};

class BaseballCrowdDynamicMeshInstance : public Plinth::PRendering::PDynamicMeshInstance {
public:
    // Room for `capacity` records; `maxInstances` 0 when the mesh sets no maximum, and then a copy
    // holds one record.
    BaseballCrowdDynamicMeshInstance(Plinth::PGeometry::PDynamicMesh* mesh, uint32_t capacity, uint32_t maxInstances);
    ~BaseballCrowdDynamicMeshInstance() override;

    // False when the room is full.
    bool append(const CrowdDrawRecord& record);
    void clear() { mRecordCount = 0; }
    uint32_t getCount() const { return mRecordCount; }
    uint32_t getCapacity() const { return uint32_t(mRecords.size()); }
    const CrowdDrawRecord& getRecord(uint32_t index) const { return mRecords[index]; }

    // The header, the records a copy holds and the matrix.
    uint32_t getVertexDataSize(const Plinth::PRendering::PDrawContext& draw) const override;
    // Never more than getVertexDataSize: records past the copy's room are left out.
    uint32_t fillVertexData(void* destination, const Plinth::PRendering::PDrawContext& draw) const override;

    Vectormath::Scalar::Aos::Matrix4 mMatrix = Vectormath::Scalar::Aos::Matrix4::identity();

private:
    uint32_t getCopyRoom() const { return mMaxInstances ? mMaxInstances : 1; }

    std::vector<CrowdDrawRecord> mRecords;
    uint32_t mRecordCount = 0;
    uint32_t mMaxInstances;
};

} // namespace Vornak::dov
