#pragma once
// The materials of a player's body: his skin tone, his team's colours and his outfit's textures,
// written into the first material of each level's body mesh.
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

// What a body's materials are made of besides the team.
struct BodyLook {
    bool mIsMale = true;
    int32_t mOutfit = 1;
    int32_t mSkinTone = 0;
};

// PE_NOT_FOUND when the mesh has no material; the team's look is built first when it is not yet.
Plinth::PResult applyBodyMaterials(Plinth::PRendering::PMeshInstance& body, const BodyLook& look, TeamUniformLook& team);

} // namespace Vornak::dov
