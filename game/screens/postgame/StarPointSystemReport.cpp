/*
 * Answers the star-point pages' questions from the match's system for the side humans play on. The
 * side is looked up on each call, and without a system or such a side the points are 0 and the
 * bonus list is empty.
 */
#include "game/screens/postgame/StarPointSystemReport.h"

#include "game/match/starpoints/PlayerStarpointSystem.h"

namespace Vornak::dov::postgame {

int64_t StarPointSystemReport::gamePoints(uint32_t user) const
{
    const MatchTeamRef human = getHumanSideHolder();
    const int32_t slot = human ? human->findSlot(user) : -1;
    // A slot of 0 or more also proves that the side exists, so this test guards its dereference.
    return mSystem && slot >= 0 ? mSystem->getSlotStarPoints(*human, uint32_t(slot)) : 0;
}

std::vector<StarPointBonus> StarPointSystemReport::bonuses() const
{
    std::vector<StarPointBonus> bonuses;
    const MatchTeamRef human = getHumanSideHolder();
    if (!mSystem || !human)
        return bonuses;
    for (const uint32_t type : mSystem->getGameBonuses()) {
        int64_t amount = 0;
        for (uint32_t slot = 0; slot < MatchTeam::kSlotCount; ++slot)
            amount += mSystem->getBonusStarPoints(type, *human, slot);
        bonuses.push_back({kStarPointTypes[type].mName, amount});
    }
    return bonuses;
}

} // namespace Vornak::dov::postgame
