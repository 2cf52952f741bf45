#pragma once
// The meshes a character wears, made from what the media publishes: each instance is the
// character's own, with its own bounds record and its own copies of the materials (a player's skin
// tone and team colours must not reach another player's body), and it can be taken away again
// with everything made for it. A published name holds a mesh instance template or a mesh; a name
// with a modifier network published beside it (skinning to the character's pose, or morphing) has
// its instances drawn through that network (PMeshInstanceDrive.h).
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
class PWorldMatrix;
} // namespace Plinth
namespace Plinth::PDynamicGeometry {
class PModifierNetworkInstance;
}
namespace Plinth::PLOD {
class PLODLevel;
}
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
} // namespace Plinth::PRendering

namespace Vornak::dov {

// The hair colours a row's "hairColor" numbers, one material set an entry.
inline constexpr const char* kHairColorsList = "harvo/media/maps/indexed_material_sets.ags#IMS_HairColors_Simple";

// A new instance in the cluster of the mesh published under the name, drawn with copies of the
// template's materials (the mesh's own for a mesh) and boxed as the template is; null when nothing
// of either class is published there or the instance cannot be made (nothing is left behind). A
// network published beside the name drives it, run on `network` when given (the caller's own
// instance of that network) and else on the published instance; one that cannot be set up is
// reported with the name, and the instance is drawn as stored.
Plinth::PRendering::PMeshInstance* instantiateCharacterMesh(
    Plinth::PCluster& cluster, const char* assetName, Plinth::PDynamicGeometry::PModifierNetworkInstance* network = nullptr);
// Deletes an instance made above with what drives it, its bounds record, material set and material
// copies.
void destroyCharacterMesh(Plinth::PCluster& cluster, Plinth::PRendering::PMeshInstance* instance);

// The instance and its bounds stand at the matrix (null: the identity): its drawn, culled and
// skinned geometry follow it.
void placeCharacterMesh(Plinth::PRendering::PMeshInstance& instance, Plinth::PWorldMatrix* at);

// The material the instance's segments draw with first; null without one.
Plinth::PRendering::PMaterial* firstMaterial(const Plinth::PRendering::PMeshInstance& instance);

// Dresses an instance made above as entry `index` of the named list of material sets: the entry's
// material values are copied into the instance's own first material, so that the character's
// materials stay its own. PE_NOT_FOUND, the instance unchanged, when it has no material or the list
// (reported when missing) has no such entry.
Plinth::PResult applyMaterialSetEntry(Plinth::PCluster& cluster, Plinth::PRendering::PMeshInstance& instance,
                                      const char* listName, int32_t index);
// A hair or facial-hair instance in entry `colour` of kHairColorsList.
inline Plinth::PResult applyHairColour(Plinth::PCluster& cluster, Plinth::PRendering::PMeshInstance& instance,
                                       int32_t colour)
{
    return applyMaterialSetEntry(cluster, instance, kHairColorsList, colour);
}

// Replaces `slot`'s instance by a new instance of the template's mesh (driven as
// instantiateCharacterMesh drives it), placed where the old one was and in its place in its level
// of detail; the new one's first material takes the old one's values, when both have one, and the
// old instance goes. Null, the slot unchanged, when the new one cannot be made.
Plinth::PRendering::PMeshInstance* swapMeshInstance(Plinth::PRendering::PMeshInstance*& slot,
                                                    const char* templateName, Plinth::PCluster& cluster,
                                                    Plinth::PDynamicGeometry::PModifierNetworkInstance* network = nullptr);

// Shows or hides an instance of a level of detail: hidden, it also leaves the level's list, so
// that the level's own showing does not bring it back; shown, it takes a free entry of the list
// again, and is drawn at once unless its group is disabled (a hidden character).
void setCharacterMeshShown(Plinth::PRendering::PMeshInstance& mesh, Plinth::PLOD::PLODLevel& level, bool shown);

} // namespace Vornak::dov
