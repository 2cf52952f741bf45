/*
 * Saves a line-up by turning the whole text of its save script into one query without bound
 * values, which goes out through the base class's issueWrites and reports through its write
 * result.
 */
#include "game/season/LineupSaveLogic.h"

namespace Vornak::dov {

namespace {

SeasonLogicClassDescriptor<LineupSaveLogic> sLineupSaveLogicClass("LineupSaveLogic");

} // namespace

Plinth::PClassDescriptor& getStaticClassDescriptor(Plinth::PClassTag<LineupSaveLogic>)
{
    return sLineupSaveLogicClass;
}

void LineupSaveLogic::reflectRegister() { registerWithoutMembers(sLineupSaveLogicClass); }

void LineupSaveLogic::save(const Lineup& lineup, bool includeRotation)
{
    const Game::DbQuery script(lineup.save(includeRotation).getText());
    issueWrites(std::span(&script, 1));
}

} // namespace Vornak::dov
