#pragma once
// The materials of a player's body: his skin tone, his team's colours and his outfit's textures,
// written into the first material of each level's body mesh. An umpire's body wears the crew's
// outfit over his skin tone and takes no team colour.
#include <cstdint>
#include <string>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Vornak::dov {

class TeamUniformLook;

inline constexpr const char* kSkinTonesMap = "harvo/media/maps/indexed_material_sets.ags#CM_SkinTones";

// A body mesh name beginning with "F" is a woman's; any other, an empty one too, a man's.
bool isMaleBodyName(const std::string& bodyMeshName);
// The outfit's diffuse and colour-channel textures ("Male1" or "Female1", the outfit number, 1024).
std::string outfitDiffuseTexture(bool isMale, int32_t outfit);
std::string outfitColorChannelsTexture(bool isMale, int32_t outfit);
// The umpires' outfit and its colour channels, which are empty: no band takes a team's colour.
inline constexpr const char* kUmpireOutfitTexture =
    "harvo/media/maps/character/outfits/BaseballPlayer_Umpire_Outfit1_1024.dds";
inline constexpr const char* kUmpireOutfitColorChannels =
    "harvo/media/maps/character/outfits/BaseballPlayer_Umpire_Outfit1_colorchannels_1024.dds";

// What a body's materials are made of besides the team.
struct BodyLook {
    bool mIsMale = true;
    int32_t mOutfit = 1;
    int32_t mSkinTone = 0;
};

// PE_NOT_FOUND when the mesh has no material; the team's look is built first when it is not yet.
Plinth::PResult applyBodyMaterials(Plinth::PRendering::PMeshInstance& body, const BodyLook& look, TeamUniformLook& team);
// PE_NOT_FOUND when the mesh has no material.
Plinth::PResult applyUmpireBodyMaterials(Plinth::PRendering::PMeshInstance& body, int32_t skinTone);

} // namespace Vornak::dov
