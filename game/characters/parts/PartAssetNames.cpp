/*
 * Builds names by plain concatenation: head "A" with hair "B" at level 1 ends in
 * "Heads_A_HairH_B_LOD1" once hairMeshPart()'s result goes through headSetMeshName().
 */
#include "game/characters/parts/PartAssetNames.h"

namespace Vornak::dov {

std::string headSetMeshName(const std::string& name, uint32_t level)
{
    return "harvo/media/characters/heads.ags#Heads_" + name + "_LOD" + std::to_string(level);
}

std::string hairMeshPart(const std::string& head, const std::string& hair) { return head + "_HairH_" + hair; }

std::string facialHairMeshPart(const std::string& head, const std::string& facialHair)
{
    return head + "_HairF_" + facialHair;
}

} // namespace Vornak::dov
