#pragma once
// The star-point pages' report of the match's star-point system: each user's points of play and
// bonuses on the human side, the bonuses the side earned with the side's total of each (the
// system's own valuation, the one the season stores), and the levels the summary's experience
// award gained. The account's stored total is the platform's and reads 0 here.
#include <cstdint>
#include <vector>

#include "game/screens/postgame/StarPointSummary.h"

namespace Vornak::dov {

class PlayerStarpointSystem;

namespace postgame {

class StarPointSystemReport final : public StarPointReport {
public:
    // Null reports nothing earned.
    void setSystem(const PlayerStarpointSystem* system) { mSystem = system; }
    void setLevels(uint32_t gained, uint32_t after)
    {
        mLevelsGained = gained;
        mLevelAfterGame = after;
    }

    int64_t gamePoints(uint32_t user) const override;
    int64_t accountTotal(uint32_t) const override { return 0; }
    std::vector<StarPointBonus> bonuses() const override;
    uint32_t levelsGained() const override { return mLevelsGained; }
    uint32_t levelAfterGame() const override { return mLevelAfterGame; }

private:
    const PlayerStarpointSystem* mSystem = nullptr;
    uint32_t mLevelsGained = 0;
    uint32_t mLevelAfterGame = 1;
};

} // namespace postgame
} // namespace Vornak::dov
