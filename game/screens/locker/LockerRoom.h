#pragma once
// The locker room behind the front-end screens that show players in person: the logic at the root of
// its level. As it loads it makes the shared logics the screens of the level use, gives both sides
// of the game's set-up a default record of the current team, makes the match's game-state root and
// one preview per player of the game's shared menu data (none without it, as in a level started on
// its own), each reading his looks from the save the game has loaded; as it starts it stands the
// previews at their lockers, facing the middle of the room.
#include <cstdint>
#include <span>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "engine/core/maths/Vectormath.h"
#include "game/SimulationLogic.h"
#include "game/match/camera/LockerRoomCamera.h"
#include "game/match/state/GameStateTeams.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

class BaseballPlayerPreview;
class CustomizeTeamInfo;

class LockerRoom : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(LockerRoom);

    static constexpr const char* kEntityName = "LockerRoom";
    // The lockers stand at the camera's ring points, on the floor. The ring has gaps between
    // lockers 4 and 5, 14 and 15, and 17 and 0.
    static constexpr uint32_t kLockerCount = LockerRoomCamera::kRingPointCount;

    // Where locker `entry` stands on the floor and the way from it to the middle of the room.
    static Vectormath::Scalar::Aos::Vector3 lockerPosition(uint32_t entry);
    static Vectormath::Scalar::Aos::Vector2 lockerFacing(uint32_t entry);

    LockerRoom();
    ~LockerRoom() override;

    // The colour correction for the room, the shared logics as children of its actor, the default
    // side record, the game-state root, then the previews.
    void loadResources() override;
    // Each preview at its locker, facing the middle; previews beyond the last locker stay where
    // they are made.
    void initialise() override;
    void release() override;

    // One per player of the shared menu data that has a locker, in the record's order.
    std::span<BaseballPlayerPreview* const> getPreviews() const { return mPreviews; }

private:
    void createSharedLogics();
    // The record both sides of the set-up hold: the shared team's identification, no users.
    static MatchTeamRef createDefaultSide(const CustomizeTeamInfo* data);
    void createPreviews(CustomizeTeamInfo& data, MatchTeamRef side);

    ClusterObjectFactory mFactory;
    // The team the previews wear the colours of.
    GameStateTeamRecord mPreviewTeam;
    std::vector<BaseballPlayerPreview*> mPreviews;
};

} // namespace Vornak::dov
