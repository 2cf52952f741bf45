#pragma once
// The one key every portrait request goes by: the team as its line-up names it (user index,
// configuration, team), the side of the game set-up (0 or 1), and whether no user plays that
// side. A handle is what a screen holds of a slot's atlas: the atlas and the key it was taken for.
#include <array>
#include <cstdint>
#include <string>

namespace Vornak::dov {

class MatchTeam;
class MugShotSheet;

struct MugShotKey {
    // The empty key: all zero with the flag set.
    MugShotKey() = default;
    MugShotKey(uint32_t userIndex, int32_t configurationID, int32_t teamID, uint32_t side, bool computerSide)
        : mTeam{userIndex, uint32_t(configurationID), uint32_t(teamID)}, mSide(side), mComputerSide(computerSide)
    {
    }
    // The side's key: its line-up's team key, flagged when neither of its slots holds a user.
    static MugShotKey forSide(const MatchTeam& team, uint32_t side);

    bool operator==(const MugShotKey&) const = default;
    bool isEmpty() const { return *this == MugShotKey(); }
    uint32_t getUserIndex() const { return mTeam[0]; }
    int32_t getTeamID() const { return int32_t(mTeam[2]); }
    // "team 0/12/3 side 1", for messages.
    std::string describe() const;

    std::array<uint32_t, 3> mTeam{};
    uint32_t mSide = 0;
    bool mComputerSide = true;
};

struct MugShotHandle {
    bool isEmpty() const { return !mAtlas && mKey.isEmpty(); }
    // The atlas' image set name; empty without an atlas.
    std::string imagesetName() const;

    const MugShotSheet* mAtlas = nullptr;
    MugShotKey mKey;
};

} // namespace Vornak::dov
