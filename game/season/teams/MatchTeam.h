#pragma once
// One side of a match: the local users who play it, each with four egos, and its line-up. The
// match set-up, the match and the season screens share it; the last holder to drop it destroys it.
#include <array>
#include <cstdint>

#include "base/IntrusivePtr.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

constexpr uint32_t kDefaultEgo = 15;
constexpr uint32_t kLargestEgo = 99;

struct UserSlot {
    bool isEmpty() const { return mUser == 0; }

    // The local user's controller word; 0 for an empty slot.
    uint32_t mUser = 0;
    // Batting, baserunning, pitching, fielding.
    Egos mEgos{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo};
};

class alignas(16) MatchTeam {
public:
    static constexpr uint32_t kSlotCount = 2;

    // The slots that hold a user, first then second.
    struct OccupiedSlots {
        const UserSlot* const* begin() const { return mSlots.data(); }
        const UserSlot* const* end() const { return mSlots.data() + mCount; }

        std::array<const UserSlot*, kSlotCount> mSlots{};
        uint32_t mCount = 0;
    };

    MatchTeam() = default;
    MatchTeam(const MatchTeam&) = delete;
    MatchTeam& operator=(const MatchTeam&) = delete;

    // A side without a user in either slot is the computer's.
    bool hasUser() const { return !mSlots[0].isEmpty() || !mSlots[1].isEmpty(); }
    OccupiedSlots occupiedSlots() const;
    // The slot holding the user, -1 when neither does (an empty user word is never found).
    int32_t findSlot(uint32_t user) const;
    // Stores the user and its egos in the first slot without a user and answers its index; -1,
    // nothing changed, when both are taken.
    int32_t claimUserSlot(uint32_t user, const Egos& egos);
    // The side plays for a local user with one configuration of the team.
    void setTeam(uint32_t userIndex, int32_t teamConfigurationID, int32_t teamID);

    uint32_t getUserIndex() const { return mLineup.getUserIndex(); }
    int32_t getTeamConfigurationID() const { return mLineup.getConfigurationID(); }
    int32_t getTeamID() const { return mLineup.getTeamID(); }

    std::array<UserSlot, kSlotCount> mSlots;
    Lineup mLineup;
    // Set by the line-up screen when the player edited the line-up before the match.
    bool mLineupChanged = false;
    // The side plays a season game: a player joining it is warned when that lowers the season's ego.
    bool mSeasonSide = false;
    int32_t mReferenceCount = 0;
};

// The season's name for the side it sets up for a local player.
using LineupHolder = MatchTeam;
using MatchTeamRef = IntrusivePtr<MatchTeam>;

// Egos are remembered per local player for the whole program: the next set-up for that player
// starts from them.

// Stores the egos in the holder's first slot and as the local player's settings.
void setEgos(MatchTeam& holder, const Egos& egos);
// False (egos untouched) when nothing was stored for that local player.
bool findEgoSettings(uint32_t userIndex, Egos& egos);
// The player's entry, made with four default egos when there is none.
Egos& egoSettingsFor(uint32_t player);
// Stores one ego of the slot and remembers the slot's four as its user's. An index beyond the four
// egos or a value above kLargestEgo is refused (false, reported) and changes nothing.
bool setEgoValue(UserSlot& slot, uint32_t index, uint32_t value);
// The four egos through setEgoValue, each refused on its own.
void setSlotEgos(UserSlot& slot, const Egos& egos);

} // namespace Vornak::dov
