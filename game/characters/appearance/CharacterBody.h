#pragma once
// The visible body of a player or an umpire: a level-of-detail group of three levels, each with the
// body mesh and, for players, the team's name decal (levels 0 and 1), the catcher's body gear and
// both gloves. Every mesh is the character's own and follows the root body's pose. The body either
// stands whole or not at all: a level whose body mesh is missing takes every mesh made before it
// and the group away again, and the character plays unseen.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/maths/Vectormath.h"
#include "game/characters/appearance/BodyMaterials.h"
#include "game/characters/appearance/CharacterAppearance.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PLOD {
class PLODGroup;
}
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
}

namespace Vornak::dov {

class TeamUniformLook;

constexpr uint32_t kBodyLevels = 3;
constexpr uint32_t kDecalLevels = 2;

inline constexpr const char* kGloveColorsMap = "harvo/media/maps/indexed_material_sets.ags#CM_GloveColors";
constexpr uint32_t kGloveColors = 8;

// "harvo/media/characters/export/Bodies/Bodies_<name><infix><suffix>.DAE#EXPORT_<name><infix><suffix>".
std::string bodyPartAssetName(const std::string& name, const char* infix, const char* suffix);
// The suffix of the body's level: "", "_LOD1", "_LOD2"; the gloves stop at "_LOD1".
const char* bodyLevelSuffix(uint32_t level);
const char* gloveLevelSuffix(uint32_t level);
// One draw from the process's random counter, made for every player's body whether or not the
// body can be made: the glove colour's column (draw mod 8) of the glove colour map.
uint32_t drawGloveColorIndex();
// The fielder's glove goes on the right hand of a left-handed thrower who is not the catcher.
const char* fieldersGloveName(bool leftHandedThrower);

class CharacterBody {
public:
    using Vector4 = Vectormath::Scalar::Aos::Vector4;

    explicit CharacterBody(Plinth::PCluster& cluster);
    // Takes every mesh and the group away.
    ~CharacterBody();
    CharacterBody(const CharacterBody&) = delete;
    CharacterBody& operator=(const CharacterBody&) = delete;

    // A player's body from his appearance, with the glove colour drawn first (drawGloveColorIndex).
    // `skeleton`, when given, poses the root body.
    // The root body (level 0), or null with nothing left behind.
    Plinth::PRendering::PMeshInstance* buildPlayer(const CharacterAppearance& appearance, bool leftHandedThrower,
                                                   TeamUniformLook& team,
                                                   Plinth::PRendering::PMeshInstance* skeleton = nullptr);
    // An umpire's body: the body mesh of each level only, which the umpire dresses.
    Plinth::PRendering::PMeshInstance* buildUmpire(const CharacterAppearance& appearance,
                                                   Plinth::PRendering::PMeshInstance* skeleton = nullptr);

    // The editor's body part: `Body` takes the new name's body and decal meshes on every level
    // (keeping each first material's values), `SkinTone` and `Outfit` rewrite the body materials,
    // every other kind does nothing.
    void applyBodyPart(const AppearanceAttribute& attribute);

    // What the outfit shows: the fielder's glove or the catcher's mitt on every level (at most one),
    // and the catcher's body gear.
    void showHandItems(bool glove, bool mitt);
    void showCatcherGear(bool shown);

    // Takes every mesh and the group away; the character is unseen after it.
    void release();

    Plinth::PLOD::PLODGroup* getGroup() const { return mGroup; }
    Plinth::PRendering::PMeshInstance* getRoot() const { return mBodies[0]; }
    Plinth::PRendering::PMeshInstance* getBody(uint32_t level) const { return mBodies[level]; }
    Plinth::PRendering::PMeshInstance* getDecal(uint32_t level) const { return mDecals[level]; }
    Plinth::PRendering::PMeshInstance* getCatcherGear(uint32_t level) const { return mCatcherGear[level]; }
    Plinth::PRendering::PMeshInstance* getFieldersGlove(uint32_t level) const { return mFieldersGloves[level]; }
    Plinth::PRendering::PMeshInstance* getCatchersMitt(uint32_t level) const { return mCatchersMitts[level]; }
    bool isMale() const { return mLook.mIsMale; }
    const Vector4& getGloveColor() const { return mGloveColor; }
    const std::string& getBodyMeshName() const { return mBodyMeshName; }

private:
    bool createGroup(const std::string& bodyMeshName);
    // The level's body: made, added to the level, the root's pose shared from level 1 on. False,
    // reported and everything taken away, when the mesh is missing.
    bool addBody(uint32_t level);
    Plinth::PRendering::PMeshInstance* addShared(uint32_t level, const std::string& assetName,
                                                 Plinth::PRendering::PMeshInstance& poseFrom);
    void setDecalMaterial(Plinth::PRendering::PMeshInstance& decal);
    // A decal about to go gives the team's material back first.
    void keepTeamDecalMaterial(Plinth::PRendering::PMeshInstance& decal);
    void destroyMesh(Plinth::PRendering::PMeshInstance*& mesh);
    void applyBodyMaterialsToEveryLevel();
    // After a swap every mesh follows the new root again (and the root the skeleton).
    void sharePoses();

    Plinth::PCluster& mCluster;
    TeamUniformLook* mTeam = nullptr;
    // The team's decal material the decals were given; only compared, never used.
    Plinth::PRendering::PMaterial* mTeamDecal = nullptr;
    Plinth::PRendering::PMeshInstance* mSkeleton = nullptr;
    Plinth::PLOD::PLODGroup* mGroup = nullptr;
    std::string mBodyMeshName;
    BodyLook mLook;
    Vector4 mGloveColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<Plinth::PRendering::PMeshInstance*, kBodyLevels> mBodies{};
    std::array<Plinth::PRendering::PMeshInstance*, kDecalLevels> mDecals{};
    std::array<Plinth::PRendering::PMeshInstance*, kBodyLevels> mCatcherGear{};
    std::array<Plinth::PRendering::PMeshInstance*, kBodyLevels> mFieldersGloves{};
    std::array<Plinth::PRendering::PMeshInstance*, kBodyLevels> mCatchersMitts{};
};

} // namespace Vornak::dov
