/*
 * Collects draw records and copies them into one flat block: header, room for the records, matrix.
 * append fills the batch, fillVertexData writes the copy, and clear resets only the count, keeping
 * the array for reuse.
 */
#include "game/match/crowd/BaseballCrowdDynamicMeshInstance.h"

#include <algorithm>
#include <cstring>

namespace Vornak::dov {

BaseballCrowdDynamicMeshInstance::BaseballCrowdDynamicMeshInstance(Plinth::PGeometry::PDynamicMesh* mesh,
                                                                   uint32_t capacity, uint32_t maxInstances)
    : PDynamicMeshInstance(mesh), mRecords(capacity), mMaxInstances(maxInstances)
{
}

BaseballCrowdDynamicMeshInstance::~BaseballCrowdDynamicMeshInstance() { waitUntilIdle(); }

bool BaseballCrowdDynamicMeshInstance::append(const CrowdDrawRecord& record)
{
    if (mRecordCount == mRecords.size())
        return false;
    mRecords[mRecordCount++] = record;
    return true;
}

uint32_t BaseballCrowdDynamicMeshInstance::getVertexDataSize(const Plinth::PRendering::PDrawContext&) const
{
    // The size follows the maximum, not the records held, so it stays the same however full the
    // batch is.
    return uint32_t(sizeof(CrowdVertexDataHeader) + getCopyRoom() * sizeof(CrowdDrawRecord) +
                    sizeof(Vectormath::Scalar::Aos::Matrix4));
}

uint32_t BaseballCrowdDynamicMeshInstance::fillVertexData(void* destination,
                                                          const Plinth::PRendering::PDrawContext& draw) const
{
    const uint32_t count = std::min(mRecordCount, getCopyRoom());
    auto* bytes = static_cast<unsigned char*>(destination);
    const CrowdVertexDataHeader header{count, {}};
    std::memcpy(bytes, &header, sizeof header);
    bytes += sizeof header;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count)
        std::memcpy(bytes, mRecords.data(), count * sizeof(CrowdDrawRecord));
    // Steps over the whole room, used or not, because updateSegment looks for the matrix there.
    bytes += getCopyRoom() * sizeof(CrowdDrawRecord);
    std::memcpy(bytes, &mMatrix, sizeof mMatrix);
    return getVertexDataSize(draw);
}

} // namespace Vornak::dov
