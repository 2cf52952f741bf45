/*
 * Takes the finished script text from the line-up's own save and hands it on as one single write.
 */
#include "game/season/teams/LineupSaveLogic.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sLineupSaveLogicClass, SeasonLogicClassDescriptor<LineupSaveLogic>("LineupSaveLogic"));

void LineupSaveLogic::save(const Lineup& lineup, bool includeRotation)
{
    const Game::DbQuery script(lineup.save(includeRotation).getText());
    issueWrites(std::span(&script, 1));
}

} // namespace Vornak::dov
