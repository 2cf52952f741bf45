#pragma once
// The names of the head set's meshes the parts swap to: a head is named by its own mesh name, a
// hair or facial-hair style by the head's and the style's.
#include <cstdint>
#include <string>

namespace Vornak::dov {

// "harvo/media/characters/heads.ags#Heads_<name>_LOD<level>".
std::string headSetMeshName(const std::string& name, uint32_t level);
// "<head>_HairH_<hair>" and "<head>_HairF_<facial hair>".
std::string hairMeshPart(const std::string& head, const std::string& hair);
std::string facialHairMeshPart(const std::string& head, const std::string& facialHair);

} // namespace Vornak::dov
