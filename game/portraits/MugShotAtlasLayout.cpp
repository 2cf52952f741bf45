/*
 * Builds the strings by which the GUI names a team's atlas and a player's picture in it.
 */
#include "game/portraits/MugShotAtlasLayout.h"

#include <cstdio>

namespace Vornak::dov {

std::string mugShotImagesetName(uint32_t userIndex, int32_t teamID, uint32_t side)
{
    // At most 44 characters: 9 of prefix, three 11-character numbers, two underscores.
    char name[64];
    std::snprintf(name, sizeof(name), "MugShots_%d_%d_%d", int32_t(userIndex), teamID, int32_t(side));
    return name;
}

std::string mugShotImageName(const std::string& imageset, int32_t playerID)
{
    if (imageset.empty())
        return {};
    return "set:" + imageset + " image:" + std::to_string(playerID);
}

} // namespace Vornak::dov
