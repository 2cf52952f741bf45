/*
 * Sorts seats into a fixed array of meshes, then gives each slot its own member, so mood changes
 * and idle time can be passed to all slots without a null check.
 */
#include "game/match/crowd/CrowdMembers.h"

#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {

CrowdMembers::CrowdMembers(std::span<const CrowdSeatAssignment> seats, std::span<CrowdClipQueue* const> queues,
                           std::span<const CrowdPoseRoute> routes)
{
    for (const CrowdSeatAssignment& seat : seats)
        getMesh(seat.bodyType, seat.memberMesh).mSeats.push_back(seat);
    for (uint32_t index = 0; index < mMeshes.size(); ++index) {
        CrowdClipQueue* queue = index < queues.size() ? queues[index] : nullptr;
        // Members are made in index order, each passing its mesh number within the body type:
        // index 7 passes 3.
        const float random01 = nextMemberMeshValue(index % kCrowdMeshesPerBodyType);
        mMeshes[index].mMember = std::make_unique<CrowdMember>(queue, routes, random01);
    }
}

void CrowdMembers::setMood(int32_t mood)
{
    for (MemberMesh& mesh : mMeshes)
        mesh.mMember->setMood(mood);
}

void CrowdMembers::updateIdle(float dt)
{
    for (MemberMesh& mesh : mMeshes)
        mesh.mMember->updateIdle(dt);
}

} // namespace Vornak::dov
