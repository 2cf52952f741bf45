/*
 * Builds the image names and position texts that menus show for modifiers and players. Quality,
 * role and position are checked before they index a table, and a value outside it gives empty
 * text.
 */
#include "game/season/teams/PlayerRecord.h"

#include <cstdio>

namespace Vornak::dov {

namespace {

constexpr const char* kSmallIconSets[] = {"set:Modifiers_Micro_Bronze image:", "set:Modifiers_Micro_Silver image:",
                                          "set:Modifiers_Micro_Gold image:"};
constexpr const char* kPitcherRoles[] = {"SP", "RP", "CP"};

std::string positionAbbreviation(const PlayerRecord& player, int32_t position)
{
    if (!player.mPositionAbbreviations || position < 0 || position >= int32_t(Lineup::kPositionCount))
        return {};
    return (*player.mPositionAbbreviations)[size_t(position)];
}

} // namespace

std::string modifierIconImage(const ModifierRecord& modifier, bool active, bool small)
{
    // The large form ignores quality, and the small one ignores the active flag.
    if (!small)
        return (active ? "set:Modifiers image:" : "set:ModifiersInactive image:") + modifier.mIconName;
    if (modifier.mQuality < 1 || modifier.mQuality > 3)
        return {};
    // Quality counts from 1, so 2 picks the second entry, the silver set.
    return kSmallIconSets[modifier.mQuality - 1] + modifier.mIconName;
}

std::string modifierStarsImage(int32_t starCount)
{
    return "set:ModifiersCommon image:Star" + std::to_string(starCount);
}

std::string playerPositionsText(const PlayerRecord& player)
{
    const LineupEntry& entry = player.mEntry;
    if (entry.isPitcher()) {
        // For a pitcher the secondary position holds his role, so 2 reads "RP" here and must not
        // be looked up as a field position.
        const int32_t role = entry.mSecondaryPositionID;
        return role >= 1 && role <= 3 ? kPitcherRoles[role - 1] : "";
    }
    // The slash is added even when an abbreviation is empty.
    return positionAbbreviation(player, entry.mPrimaryPositionID) + "/" +
           positionAbbreviation(player, entry.mSecondaryPositionID);
}

} // namespace Vornak::dov
