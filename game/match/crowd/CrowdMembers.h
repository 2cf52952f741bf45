#pragma once
// The crowd's member meshes: sixteen groups, one per body type, of four member meshes each. Each
// member mesh is one skeleton and clip queue drawn at every seat the seat draws gave it, so a mood
// change or an idle pose costs one choice per mesh, not per seat.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/match/crowd/CrowdMember.h"
#include "game/match/crowd/CrowdSeating.h"

namespace Vornak::dov {

class CrowdMembers {
public:
    struct MemberMesh {
        std::unique_ptr<CrowdMember> mMember;
        // The seats it is drawn at, in seat order.
        std::vector<CrowdSeatAssignment> mSeats;
    };

    // Sorts the seat draws into the meshes; every mesh gets its member and random value, seats or
    // none, in body-type order. `queues` gives mesh (bodyType x 4 + mesh) its clip queue; empty or
    // null entries leave that mesh still.
    CrowdMembers(std::span<const CrowdSeatAssignment> seats, std::span<CrowdClipQueue* const> queues,
                 std::span<const CrowdPoseRoute> routes);

    // Every mesh whose mood differs picks a pose for the new one.
    void setMood(int32_t mood);
    // Every mesh's hold time runs down.
    void updateIdle(float dt);

    MemberMesh& getMesh(uint32_t bodyType, uint32_t mesh) { return mMeshes[bodyType * kCrowdMeshesPerBodyType + mesh]; }
    const MemberMesh& getMesh(uint32_t bodyType, uint32_t mesh) const
    {
        return mMeshes[bodyType * kCrowdMeshesPerBodyType + mesh];
    }

private:
    std::array<MemberMesh, kCrowdBodyTypeCount * kCrowdMeshesPerBodyType> mMeshes;
};

} // namespace Vornak::dov
