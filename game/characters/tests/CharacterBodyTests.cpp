/*
 * Builds characters' bodies, heads and team looks from small published test assets and checks
 * which meshes, materials, colours and textures end up on each level of detail. The fixture
 * publishes assets by name into one cluster; the code under test looks those names up and makes
 * its instances in a second cluster, so live counts of the second show what a build or release
 * leaves behind. Meshes and textures are compared by address, and colours by channels that tell
 * the map and cell they came from. An asset has to be published before the step that looks it up,
 * and the later tests add a posed skeleton to check the skinning networks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/PUtility.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/dynamicgeometry/PMeshInstanceDrive.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/MeshDriveTestSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/characters/appearance/CharacterBody.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/appearance/TeamUniformLook.h"
#include "game/characters/parts/BodyEditablePart.h"
#include "game/characters/tests/FaceFixtures.h"
#include "game/characters/tests/TemplateAppearance.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/IndexedMaterialSet.h"
#include "game/graphics/MaterialParameters.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQueryResult.h"
#include "game/testsupport/DbTestSupport.h"

using namespace Vornak::dov;
using Vornak::dov::Testing::templateAppearance;
using Plinth::PCluster;
using Plinth::getClassDescriptorFor;
using Plinth::PRendering::PMaterial;
using Plinth::PRendering::PMeshInstance;
using Vornak::Graphics::floatParameters;
using Vornak::Graphics::textureParameter;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;
using Vornak::Graphics::ColorMap;
using Vornak::Graphics::ColorRgba;

namespace {

// A colour whose channels say where it came from: (map, column, row, 1).
ColorRgba cellColour(float map, uint32_t column, uint32_t row)
{
    // Team 7's first away colour, for example, is cellColour(2, 6, 3), which is (2, 6, 3, 1). A
    // wrong map, column or row therefore shows in x, y or z of a failed comparison, which is how
    // the side checks read the row from getZ and the column from getY.
    return ColorRgba(map, float(column), float(row), 1.0f);
}

// The map numbers differ so that a colour taken from the right cell of the wrong map still fails
// in its first channel.
constexpr float kSkinTones = 1.0f;
constexpr float kTeamColors = 2.0f;
constexpr float kGloveColors = 3.0f;

// publishBodies makes parts for these names and no others. A test that puts on another body, as
// the woman's body test does with Fbody_lean, has to publish its meshes itself.
const char* const kBodies[] = {"body_lean", "body_athletic", "body_stocky", "body_tall", "body_umpire"};

// The skeleton the skinned parts are bound to: joint 1 hangs from joint 0 and rests one unit up,
// which the parts' skeleton matrix of it undoes; their vertices as they rest.
constexpr const char* kSkinnedJoints[] = {"Male1_Pelvis", "Male1_Spine"};
// Takes a vertex from model space into joint 1's own space: (0, 1.5, 0) becomes (0, 0.5, 0), and
// the joint's rest one unit up brings it back to 1.5. Expected positions are computed with the
// same matrix.
const Matrix4 kJointOneUnbind = Matrix4::identity().setTranslation(Vector3(0.0f, -1.0f, 0.0f));
// The second vertex is off zero on all three axes, so a lost or swapped coordinate can't pass
// unseen as it could with the first.
const Point3 kSkinnedRest[] = {Point3(0.0f, 1.5f, 0.0f), Point3(0.25f, 2.0f, -0.5f)};

// What the media publishes for the character tests: a mesh for every body part the bodies name
// (unless left out), the five effects of the team look and the character effect, the three colour
// maps and the outfit textures of team 7.
class CharacterMedia : public Plinth::Testing::ReflectionTest {
protected:
    // Types come first, then the modules, then the class table and the two colour classes, and
    // publishing last, since publishCommon makes instances through those class descriptors.
    void SetUp() override
    {
        ReflectionTest::SetUp();
        Plinth::PType::registerCoreTypes();
        Plinth::PInternal::registerBaseClass();
        // The program's Direct3D tests leave the renderer's module started.
        Plinth::PRendering::PUtilityRendering::instance().terminate();
        // The assertions in this loop are fatal: if a module can't be found or started, set-up
        // stops here and the test body doesn't run.
        for (const char* module : {"Rendering", "Geometry", "Scene", "LOD"}) {
            Plinth::PUtility* utility = Plinth::PUtility::find(module);
            ASSERT_NE(utility, nullptr) << module;
            ASSERT_EQ(utility->initialize(), Plinth::PE_OK) << module;
        }
        Plinth::PStaticClassTable::registerAll();
        // ColorRgba goes before ColorMap because the map's cells are of that type.
        for (Plinth::PClassDescriptor* descriptor :
             {&getClassDescriptorFor<ColorRgba>(), &getClassDescriptorFor<ColorMap>()})
            descriptor->registerClass();
        // The asset lock is set up before the first asset reference is made, and TearDown ends it
        // once the references are gone.
        Plinth::PAssetReference::initialiseLock();
        publishCommon();
    }

    // Everything but the meshes.
    void publishCommon()
    {
        using S = Plinth::PRendering::PShaderParameterSemantic;
        constexpr uint8_t kRecord = 52;
        // One variant carries the parameters of the character effect and of all five look effects.
        // It can thus be published under five names and also serve the mesh materials, and a test
        // can read any of these parameters from whichever material it holds.
        mEffect = Plinth::Testing::makeVariant(
            mMedia, {{"MaterialDiffuse", S::constant, 0},    {"MaterialColour", S::color, 3},
                     {"SkinTone", S::color, 2},               {"Shininess", S::constant, 0},
                     {"TeamColor1", S::color, 2},             {"TeamColor2", S::color, 2},
                     {"HomeAwayColor", S::color, 2},          {"AtlasParams", S::constant, 3},
                     {"DepthBiasAmount", S::constant, 0},     {"TextureSampler", S::texture, kRecord},
                     {"ColorChannelsSampler", S::texture, kRecord}, {"ShadowMapSampler", S::sampler, kRecord}});
        for (const char* effect : {"harvo/media/shaders/Decal.fx", "harvo/media/shaders/Helmet.fx",
                                   "harvo/media/shaders/Hat.fx", "harvo/media/shaders/CatcherMask.fx",
                                   "harvo/media/shaders/CatcherGear.fx"})
            publish(effect, mEffect);
        // The sizes fit the lookups the tests expect. A skin tone is a column of a single row.
        // Team colours use column team - 1, with rows 0 to 2 for the home side and 3 to 5 for the
        // away side. Glove colours have eight columns for a draw taken modulo eight.
        publishMap(kSkinTonesMap, kSkinTones, 6, 1);
        publishMap(kTeamColorsMap, kTeamColors, 12, 6);
        publishMap(kGloveColorsMap, kGloveColors, 8, 1);
        // Of the men's outfit textures just team 7's is published; team 1 has none, and the tests
        // count on its sampler staying null.
        mOutfitTexture = static_cast<Plinth::PRendering::PTexture2D*>(
            mMedia.create(1, getClassDescriptorFor<Plinth::PRendering::PTexture2D>()));
        publish(outfitDiffuseTexture(true, 7).c_str(), mOutfitTexture);
    }
    // Empties the character's cluster before the media its instances draw from, and both before
    // the lock and the renderer go. The meshes in mMeshes are members of the fixture, so they are
    // still alive while the instances that point at them are deleted.
    void TearDown() override
    {
        mCharacter.deleteAllInstances();
        mMedia.deleteAllInstances();
        Plinth::PAssetReference::terminateLock();
        Plinth::PRendering::PUtilityRendering::instance().terminate();
        ReflectionTest::TearDown();
    }

    // The asset is recorded under the class of the pointer's static type, so pass a pointer of the
    // real class and not of a base. The reference lives in mMedia and goes when that cluster is
    // emptied.
    template <class T>
    void publish(const char* name, T* asset)
    {
        // A fatal assertion leaves just the function it stands in, so after a failure here the
        // caller runs on with the name unpublished, though the test is marked as failed.
        ASSERT_NE(Plinth::PAssetReference::create(name, asset, getClassDescriptorFor<T>(), mMedia), nullptr) << name;
    }

    // Cells are stored row by row: in the team map, 12 wide, column 6 of row 3 is cell 3 * 12 + 6
    // = 42. The array must have its full size before the loops write into it.
    void publishMap(const char* name, float map, uint32_t width, uint32_t height)
    {
        auto* colours = static_cast<ColorMap*>(static_cast<Plinth::PBase*>(mMedia.create(1, getClassDescriptorFor<ColorMap>())));
        ASSERT_EQ(colours->mMap.resize(width * height), Plinth::PE_OK);
        for (uint32_t row = 0; row < height; ++row)
            for (uint32_t column = 0; column < width; ++column)
                colours->mMap[row * width + column] = cellColour(map, column, row);
        colours->mWidth = width;
        colours->mHeight = height;
        publish(name, colours);
    }

    // A mesh drawn with one material of the character effect (or the one given), published under the
    // part's name.
    void publishMesh(const std::string& name, Plinth::PRendering::PEffectVariant* effect = nullptr)
    {
        // Appends exactly one mesh at the end of mMeshes, which publishSkinnedMesh relies on when
        // it picks the mesh up again with back().
        Plinth::PGeometry::PMesh& mesh = mMeshes.emplace_back();
        ASSERT_EQ(mesh.m_defaultMaterials.m_materials.resize(1), Plinth::PE_OK);
        // The material belongs to mMedia while the mesh belongs to mMeshes, so whoever empties the
        // cluster in the middle of a test must clear the deque as well, or its meshes keep
        // pointers to deleted materials.
        mesh.m_defaultMaterials.m_materials[0] = Plinth::PRendering::createMaterial(effect ? *effect : *mEffect, mMedia);
        publish(name.c_str(), &mesh);
    }

    // A part skinned to the test skeleton (kSkinnedJoints), as the media makes one: one segment of
    // kSkinnedRest's vertices bound wholly to joint 1, and its "Skin" network beside it.
    void publishSkinnedMesh(const std::string& name)
    {
        // The mesh is published first and filled in afterwards. That works because the reference
        // holds the address of the mesh, and no part is instantiated until the filling is done.
        publishMesh(name);
        Plinth::PGeometry::PMesh& mesh = mMeshes.back();
        ASSERT_EQ(mesh.m_meshSegments.resize(1), Plinth::PE_OK);
        ASSERT_EQ(mesh.m_meshSegments[0].m_skinBones.resize(1), Plinth::PE_OK);
        // The segment has one bone and both its indices name joint 1, so the pose of joint 1 and
        // the matrix that undoes its rest are what move these vertices.
        mesh.m_meshSegments[0].m_skinBones[0].m_hierarchyMatrixIndex = 1;
        mesh.m_meshSegments[0].m_skinBones[0].m_skeletonMatrixIndex = 1;
        const uint32_t joints = uint32_t(std::size(kSkinnedJoints));
        ASSERT_EQ(mesh.m_defaultPose.resize(joints), Plinth::PE_OK);
        ASSERT_EQ(mesh.m_skeletonMatrices.resize(joints), Plinth::PE_OK);
        ASSERT_EQ(mesh.m_matrixNames.resize(joints), Plinth::PE_OK);
        ASSERT_EQ(mesh.m_matrixParents.resize(joints), Plinth::PE_OK);
        for (uint32_t j = 0; j < joints; ++j) {
            mesh.m_defaultPose[j] = Plinth::PMatrix4(Matrix4::identity());
            ASSERT_EQ(mesh.m_matrixNames[j].set(kSkinnedJoints[j]), Plinth::PE_OK);
            // Gives joint 0 the parent -1, which marks the root, and joint 1 the parent 0.
            mesh.m_matrixParents[j] = int32_t(j) - 1;
        }
        mesh.m_skeletonMatrices[0] = Plinth::PMatrix4(Matrix4::identity());
        mesh.m_skeletonMatrices[1] = Plinth::PMatrix4(kJointOneUnbind);
        std::vector<float> positions, normals, weights;
        std::vector<uint8_t> palette;
        for (const Point3& rest : kSkinnedRest) {
            positions.insert(positions.end(), {rest.getX(), rest.getY(), rest.getZ()});
            // Normals point along x, so a quarter turn about z must turn them to y; the pose test
            // expects exactly that.
            normals.insert(normals.end(), {1.0f, 0.0f, 0.0f});
            weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
            // A palette entry counts within the segment's own bones and not the skeleton's joints:
            // 0 is m_skinBones[0], which stands for joint 1. The first weight is 1 and the rest
            // are 0, so the other three entries add nothing.
            palette.insert(palette.end(), {0, 0, 0, 0});
        }
        using Plinth::PDynamicGeometry::Testing::bytesOf;
        // The streams go in as positions, normals, weights and palette. For the two vertices that
        // is 24, 24, 32 and 8 bytes. The network is published under the mesh's own name together
        // with "Skin", so the two have to be given the same name.
        ASSERT_NE(Plinth::PDynamicGeometry::Testing::publishNetwork(
                      mMedia, name, "Skin", {bytesOf(positions), bytesOf(normals), bytesOf(weights), palette},
                      uint32_t(std::size(kSkinnedRest))),
                  nullptr);
    }

    // Every part of every body and both gloves, but the names left out; the body, decal and gear
    // meshes are skinned, the gloves drawn as stored.
    void publishBodies(const std::vector<std::string>& leftOut = {})
    {
        // A full set is 30 skinned meshes, for each of the five bodies three levels, two decals
        // and one set of catcher's gear, and six stored glove meshes.
        std::vector<std::string> skinned, stored;
        for (const char* body : kBodies) {
            for (uint32_t level = 0; level < kBodyLevels; ++level) {
                skinned.push_back(bodyPartAssetName(body, "", bodyLevelSuffix(level)));
                if (level < kDecalLevels)
                    skinned.push_back(bodyPartAssetName(body, "Team", bodyLevelSuffix(level)));
            }
            skinned.push_back(bodyPartAssetName(body, "_Catcher", ""));
        }
        // Gloves come in two versions for three levels, so the tests find a level's glove through
        // gloveLevelSuffix and not bodyLevelSuffix.
        for (const char* glove : {"FieldersGloveR", "FieldersGloveL", "CatchersGloveL"})
            for (const char* suffix : {"", "_LOD1"})
                stored.push_back(bodyPartAssetName(glove, "", suffix));
        // Compares whole asset names. A left-out name that matches nothing is ignored without a
        // word, so build it with bodyPartAssetName as the lists above do.
        const auto kept = [&leftOut](const std::string& name) {
            return std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end();
        };
        for (const std::string& name : skinned)
            if (kept(name))
                publishSkinnedMesh(name);
        for (const std::string& name : stored)
            if (kept(name))
                publishMesh(name);
    }

    // The published mesh of that name.
    const Plinth::PGeometry::PMesh* published(const std::string& name) const
    {
        // Gives null for a name that isn't published, so a comparison with a real mesh's address
        // fails instead of crashing. The cast isn't checked: ask just for names that hold a mesh.
        const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name.c_str());
        return reference ? static_cast<const Plinth::PGeometry::PMesh*>(
                               static_cast<const Plinth::PBase*>(reference->getAsset().m_object))
                         : nullptr;
    }

    // Keeps the first count channels, as some shader parameters hold three floats and leave out
    // alpha: cell (1, 4, 0, 1) read with a count of 3 is {1, 4, 0}.
    static std::vector<float> colourOf(const ColorRgba& colour, int32_t count)
    {
        return std::vector<float>(colour.mValues, colour.mValues + count);
    }

    // Holds the published side: references, textures, colour maps and materials of the stored
    // meshes.
    PCluster mMedia;
    // Holds what the code under test makes. Being apart from the media, it can be counted before
    // and after a build to show that nothing was left behind.
    PCluster mCharacter;
    // A deque, because adding at its end leaves earlier elements where they are. References and
    // mesh instances hold addresses of these meshes, which a growing vector would move.
    std::deque<Plinth::PGeometry::PMesh> mMeshes;
    // This and mOutfitTexture point into mMedia. They dangle once that cluster is emptied, until
    // publishCommon sets them again.
    Plinth::PRendering::PEffectVariant* mEffect = nullptr;
    Plinth::PRendering::PTexture2D* mOutfitTexture = nullptr;
};

using CharacterBodyTest = CharacterMedia;

// A hair mesh takes on the values of its entry of the hair colours, into its own material; a number
// the list lacks, or a list that is missing (reported), leaves it as the media made it.
TEST_F(CharacterBodyTest, AHairMeshWearsItsEntryOfTheHairColoursInItsOwnMaterial)
{
    using Vornak::Graphics::IndexedMaterialSet;
    // SetUp registers the two colour classes but not this one, so it has to be registered here
    // before an instance of it is made below.
    getClassDescriptorFor<IndexedMaterialSet>().registerClass();
    const std::string hairName = "harvo/media/characters/heads.ags#Heads_Mardo2_HairH_Short_LOD0";
    publishMesh(hairName);
    PMeshInstance* hair = instantiateCharacterMesh(mCharacter, hairName.c_str());
    ASSERT_NE(hair, nullptr);
    {
        // No colour list is published yet, so the call must fail and report once. The sink lives
        // just for this block and so doesn't take in the later calls.
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(applyHairColour(mCharacter, *hair, 0), Plinth::PE_NOT_FOUND);
        EXPECT_EQ(sink.m_lines.size(), 1u);
    }

    auto* colours = static_cast<IndexedMaterialSet*>(
        static_cast<Plinth::PBase*>(mMedia.create(1, getClassDescriptorFor<IndexedMaterialSet>())));
    colours->setMaterialSetCount(3);
    auto* sets = static_cast<Plinth::PGeometry::PMaterialSet*>(
        static_cast<Plinth::PBase*>(mMedia.create(3, getClassDescriptorFor<Plinth::PGeometry::PMaterialSet>())));
    // The three entries differ in red alone, so the red channel tells which entry was applied.
    const float reds[] = {0.1f, 0.2f, 0.3f};
    for (uint32_t i = 0; i < 3; ++i) {
        PMaterial* material = Plinth::PRendering::createMaterial(*mEffect, mMedia);
        material->setParameterVector4("MaterialColour", Vectormath::Scalar::Aos::Vector4(reds[i], 0.2f, 0.3f, 1.0f));
        ASSERT_EQ(sets[i].m_materials.resize(1), Plinth::PE_OK);
        ASSERT_EQ(sets[i].setMaterial(0, material), Plinth::PE_OK);
        ASSERT_EQ(colours->setMaterialSet(i, &sets[i]), Plinth::PE_OK);
    }
    publish(kHairColorsList, colours);

    // The pointer is taken before the colour is applied. Finding it unchanged afterwards shows
    // that the values were written into the mesh's own material and that no entry of the list was
    // put in its place.
    PMaterial* own = firstMaterial(*hair);
    EXPECT_EQ(applyHairColour(mCharacter, *hair, 2), Plinth::PE_OK);
    EXPECT_EQ(firstMaterial(*hair), own);
    EXPECT_EQ(floatParameters(*own, "MaterialColour", 4), (std::vector<float>{0.3f, 0.2f, 0.3f, 1.0f}));
    // 3 is one past the last entry and -1 lies below the first. Both must be turned down, and the
    // colour of entry 2 from the call before must still be there.
    for (const int32_t missing : {3, -1})
        EXPECT_EQ(applyHairColour(mCharacter, *hair, missing), Plinth::PE_NOT_FOUND) << missing;
    EXPECT_EQ(floatParameters(*own, "MaterialColour", 4), (std::vector<float>{0.3f, 0.2f, 0.3f, 1.0f}));
    destroyCharacterMesh(mCharacter, hair);
}

// Every eye of a head draws with the first one's material, which the head makes white, gives the eye
// map and the eyes' highlight (shininess 6, specular power 20, Fresnel power 5).
TEST_F(CharacterBodyTest, TheHeadsEyesShareOneMaterialWithTheEyeMapAndTheirHighlight)
{
    using S = Plinth::PRendering::PShaderParameterSemantic;
    constexpr uint8_t kRecord = 52;
    // The eyes get an effect of their own because the common one has no SpecularPower or
    // FresnelPower, and those are among the values checked below.
    Plinth::PRendering::PEffectVariant* eyeEffect = Plinth::Testing::makeVariant(
        mMedia, {{"MaterialDiffuse", S::constant, 0}, {"MaterialColour", S::color, 3}, {"Shininess", S::constant, 0},
                 {"SpecularPower", S::constant, 0}, {"FresnelPower", S::constant, 0}, {"LookDirection", S::constant, 3},
                 {"TextureSampler", S::texture, kRecord}});
    auto* eyeMap = static_cast<Plinth::PRendering::PTexture2D*>(
        mMedia.create(1, getClassDescriptorFor<Plinth::PRendering::PTexture2D>()));
    publish("harvo/media/maps/character/colormaps/eyemap.png", eyeMap);
    Testing::HeadMedia media({"Eye_LOD0", "Eye_LOD1", "Eye_LOD2"});
    for (int level = 0; level < 3; ++level)
        publishMesh(Testing::kHeads + "Eye_LOD" + std::to_string(level), eyeEffect);

    Testing::HeadRig rig;
    // A fatal assertion inside prepare would leave just prepare, so this macro is what stops the
    // test when the rig isn't ready.
    ASSERT_NO_FATAL_FAILURE(rig.prepare());
    CharacterHead head;
    ASSERT_EQ(head.create(Testing::HeadRig::description(), rig.services()), Plinth::PE_OK);

    const PMaterial* shared = nullptr;
    for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level) {
        const Plinth::PLOD::PLODLevel& lodLevel = head.lodGroup()->m_levels[level];
        for (uint32_t i = 0; i < lodLevel.m_meshInstances.getCount(); ++i) {
            const PMeshInstance* mesh = lodLevel.m_meshInstances[i];
            // Eyes are told from the head's other meshes by the address of their level's published
            // eye mesh.
            if (mesh->m_mesh != published(Testing::kHeads + "Eye_LOD" + std::to_string(level)))
                continue;
            // The first eye found sets the material that the rest are compared with, across all
            // levels and not just within one.
            shared = shared ? shared : firstMaterial(*mesh);
            EXPECT_EQ(firstMaterial(*mesh), shared) << level;
        }
    }
    // Without this check the loop would pass without having compared a thing if no level listed an
    // eye.
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(textureParameter(*shared, "TextureSampler")->m_texture, eyeMap);
    EXPECT_EQ(floatParameters(*shared, "MaterialColour", 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    for (const auto& [name, value] : {std::pair{"MaterialDiffuse", 1.0f}, std::pair{"Shininess", 6.0f},
                                      std::pair{"SpecularPower", 20.0f}, std::pair{"FresnelPower", 5.0f}})
        EXPECT_EQ(floatParameters(*shared, name, 1), std::vector<float>{value}) << name;
    head.destroy();
}

// The expected values come from the same template row that the body is built from, so the test
// holds whatever body, tone and outfit that row names, as long as kBodies has the body and the
// maps have the cells.
TEST_F(CharacterBodyTest, EveryLevelWearsTheRowsBodyWithItsSkinToneTeamColoursAndOutfit)
{
    publishBodies();
    struct Case {
        int32_t configuration;
        int32_t player;
        uint32_t team;
        bool home;
    };
    // Template rows of teams 1 and 7: their bodies, skin tones and outfits differ.
    for (const Case c : {Case{1, 1, 1, true}, Case{1, 3, 1, false}, Case{7, 120, 7, true}}) {
        const CharacterAppearance appearance = templateAppearance(c.configuration, c.player);
        const std::string body = attributeText(appearance.getEntry(AppearanceKind::Body).mMeshName);
        TeamUniformLook team(c.team, c.home, mCharacter);
        // Declared after the team's look, the body is destroyed before it at the end of each
        // round, while the look its decals draw with still exists.
        CharacterBody character(mCharacter);
        PMeshInstance* root = character.buildPlayer(appearance, false, team);
        ASSERT_NE(root, nullptr) << c.player;
        // The instance buildPlayer returns is also the first one in the nearest level's list.
        EXPECT_EQ(character.getGroup()->m_levels[0].m_meshInstances[0], root);
        for (uint32_t level = 0; level < kBodyLevels; ++level) {
            const PMeshInstance* mesh = character.getBody(level);
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(&mesh->getMesh(), published(bodyPartAssetName(body, "", bodyLevelSuffix(level)))) << level;
            EXPECT_EQ(mesh->m_lodLevel, &character.getGroup()->m_levels[level]);
            const PMaterial& material = *firstMaterial(*mesh);
            // The body's material is its own copy.
            EXPECT_NE(&material, published(bodyPartAssetName(body, "", bodyLevelSuffix(level)))->m_defaultMaterials.m_materials[0]);
            const uint32_t tone = uint32_t(appearance.getEntry(AppearanceKind::SkinTone).mValue);
            EXPECT_EQ(floatParameters(material, "SkinTone", 3), colourOf(cellColour(kSkinTones, tone, 0), 3)) << c.player;
            // The away side's three colours lie three rows below the home side's. Team 1 away
            // expects (2, 0, 3), (2, 0, 4) and (2, 0, 5), and team 7 at home expects (2, 6, 0),
            // (2, 6, 1) and (2, 6, 2).
            const uint32_t row = c.home ? 0 : 3;
            EXPECT_EQ(floatParameters(material, "TeamColor1", 3), colourOf(cellColour(kTeamColors, c.team - 1, row), 3));
            EXPECT_EQ(floatParameters(material, "TeamColor2", 3), colourOf(cellColour(kTeamColors, c.team - 1, row + 1), 3));
            EXPECT_EQ(floatParameters(material, "HomeAwayColor", 3),
                      colourOf(cellColour(kTeamColors, c.team - 1, row + 2), 3));
            EXPECT_EQ(floatParameters(material, "Shininess", 1), std::vector<float>{0.5f});
            // Team 1's outfit texture isn't published, so its sampler must be empty; a missing
            // outfit doesn't stop the body from being built.
            EXPECT_EQ(textureParameter(material, "TextureSampler")->m_texture,
                      c.team == 7 ? mOutfitTexture : nullptr)
                << c.player;
        }
        // Each level's lower threshold is the next level's upper one, so together the three cover
        // 0 to 1 without a gap. A change to one number must be made in its neighbour too.
        const float levelRanges[kBodyLevels][2] = {{0.004f, 1.0f}, {0.001f, 0.004f}, {0.0f, 0.001f}};
        for (uint32_t level = 0; level < kBodyLevels; ++level) {
            EXPECT_FLOAT_EQ(character.getGroup()->m_levels[level].m_minimumThreshold, levelRanges[level][0]);
            EXPECT_FLOAT_EQ(character.getGroup()->m_levels[level].m_maximumThreshold, levelRanges[level][1]);
        }
        EXPECT_FLOAT_EQ(character.getGroup()->m_blendRange, 0.2f);
    }
}

TEST_F(CharacterBodyTest, TheGloveColourIsTheDrawModuloEightAndTheGlovesHandFollowsTheThrowingArm)
{
    publishBodies();
    const CharacterAppearance appearance = templateAppearance(1, 1);
    TeamUniformLook team(1, true, mCharacter);
    for (uint32_t counter : {0u, 1u, 7u, 41u}) {
        for (const bool left : {false, true}) {
            // Putting the counter at a known value makes the draw repeatable, so the expected
            // colour can be worked out from the counter alone.
            Vornak::resetGlobalRandomState(counter);
            CharacterBody character(mCharacter);
            ASSERT_NE(character.buildPlayer(appearance, left, team), nullptr);
            // One draw, nothing else from the counter.
            EXPECT_EQ(Vornak::getGlobalRandomState().mCounter, counter + 1);
            // The draw steps the counter first and hashes the new value: from 7 it becomes 8, and
            // the colour is column counterHash(8) % 8 of the glove map. A second draw, or a hash
            // of the old value, would break either this check or the counter check above.
            const ColorRgba expected = cellColour(kGloveColors, Vornak::counterHash(counter + 1) % 8, 0);
            EXPECT_EQ(floatParameters(*firstMaterial(*character.getFieldersGlove(0)), "MaterialColour", 4),
                      colourOf(expected, 4)) << counter;
            EXPECT_EQ(floatParameters(*firstMaterial(*character.getCatchersMitt(2)), "MaterialColour", 4),
                      colourOf(expected, 4)) << counter;
            // The fielder's glove goes on the hand that doesn't throw, so a left-hander gets the
            // right-hand glove. The catcher's mitt is the left-hand mesh in both cases.
            const char* glove = left ? "FieldersGloveR" : "FieldersGloveL";
            for (uint32_t level = 0; level < kBodyLevels; ++level) {
                EXPECT_EQ(&character.getFieldersGlove(level)->getMesh(),
                          published(bodyPartAssetName(glove, "", gloveLevelSuffix(level))))
                    << left << level;
                EXPECT_EQ(&character.getCatchersMitt(level)->getMesh(),
                          published(bodyPartAssetName("CatchersGloveL", "", gloveLevelSuffix(level))));
                // The catcher's gear is the same mesh on every level.
                EXPECT_EQ(&character.getCatcherGear(level)->getMesh(),
                          published(bodyPartAssetName("body_athletic", "_Catcher", "")));
            }
        }
    }
}

TEST_F(CharacterBodyTest, TeamSevensDecalShowsItsNameCellAndTheSidesTakeTheirRows)
{
    publishBodies();
    const CharacterAppearance appearance = templateAppearance(7, 120);
    TeamUniformLook home(7, true, mCharacter);
    TeamUniformLook away(7, false, mCharacter);
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(appearance, false, home), nullptr);
    // Decals draw with the look's own material and not with copies of it, so they depend on an
    // object that belongs to the look. The test of a look that goes first covers what follows from
    // this.
    for (uint32_t level = 0; level < kDecalLevels; ++level)
        EXPECT_EQ(firstMaterial(*character.getDecal(level)), home.decalMaterial());
    // These fractions are exact in binary (0.833984375 is 427/512 and 0.166015625 is 85/512), so
    // the floats can be compared for equality.
    EXPECT_EQ(floatParameters(*home.decalMaterial(), "AtlasParams", 4),
              (std::vector<float>{0.5f, 0.833984375f, 0.5f, 0.166015625f}));
    EXPECT_EQ(floatParameters(*home.hatMaterial(), "AtlasParams", 4), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    struct Side {
        TeamUniformLook& look;
        uint32_t firstRow;
    };
    // Both looks are of team 7, so the column is 6 on either side and just the row tells home from
    // away. The z channel must read 0, 1, 2 for home and 3, 4, 5 for away.
    for (const Side side : {Side{home, 0}, Side{away, 3}}) {
        EXPECT_EQ(side.look.teamColor1().getZ(), float(side.firstRow));
        EXPECT_EQ(side.look.teamColor2().getZ(), float(side.firstRow + 1));
        EXPECT_EQ(side.look.homeAwayColor().getZ(), float(side.firstRow + 2));
        EXPECT_EQ(side.look.homeAwayColor().getY(), 6.0f);
        // The helmet and the catcher's mask frame wear the first team colour.
        const std::vector<float> team = {kTeamColors, 6.0f, float(side.firstRow), 1.0f};
        EXPECT_EQ(floatParameters(*side.look.helmetMaterial(), "MaterialColour", 4), team);
        EXPECT_EQ(floatParameters(*side.look.catcherMaskTeamMaterial(), "MaterialColour", 4), team);
        // The mask's other material is the same light grey for both sides and takes nothing from
        // the team colours.
        EXPECT_EQ(floatParameters(*side.look.catcherMaskMaterial(), "MaterialColour", 4),
                  (std::vector<float>{0.8f, 0.8f, 0.8f, 1.0f}));
    }
}

TEST_F(CharacterBodyTest, ABodyWhoseTeamsLookWentFirstStillReleasesItsDecals)
{
    // The world's release can free the team's look before the players that wear it.
    publishBodies();
    // Held by pointer so that the test can destroy the look while the body still wears it; a plain
    // local declared before the body would outlive it.
    auto team = std::make_unique<TeamUniformLook>(7, true, mCharacter);
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(templateAppearance(7, 120), false, *team), nullptr);
    ASSERT_NE(character.getDecal(0), nullptr);
    // From here the look that owned the decals' material is gone, so release has to drop the
    // decals without reaching into the look.
    team.reset();
    character.release();
    EXPECT_EQ(character.getDecal(0), nullptr);
    EXPECT_EQ(character.getBody(0), nullptr);
}

TEST_F(CharacterBodyTest, AMissingDecalIsReportedOnEachLevelAndTheBodyStillShows)
{
    const CharacterAppearance appearance = templateAppearance(1, 1);
    // Leaves out the decals of both levels that have one, while all three levels of the body
    // itself are published.
    publishBodies({bodyPartAssetName("body_athletic", "Team", ""), bodyPartAssetName("body_athletic", "Team", "_LOD1")});
    TeamUniformLook team(1, true, mCharacter);
    Plinth::Testing::CapturingSink sink;
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(appearance, false, team), nullptr);
    std::vector<std::string> reports;
    for (const auto& line : sink.m_lines)
        reports.push_back(line.text);
    // Compares the whole list of reports: one for each of the two decal levels, nothing else, and
    // the text down to the space before the line break.
    EXPECT_EQ(reports, (std::vector<std::string>(2, "Failed to create decal meshes for BaseballPlayer! \n")));
    EXPECT_EQ(character.getDecal(0), nullptr);
    EXPECT_EQ(character.getDecal(1), nullptr);
    EXPECT_NE(character.getBody(2), nullptr);
}

// A new body takes the place of the old one in every level's list; a level whose decal failed to
// load gains the new body's decal, and a new body whose decal is missing wears none of the old one's.
TEST_F(CharacterBodyTest, ASwappedBodyDrawsOnlyItsOwnMeshesOnEveryLevelDecalsIncluded)
{
    // Each gap serves one round: body_athletic lacks the decal of level 0, which the change to
    // body_stocky must fill, and body_tall lacks that of level 1, where body_stocky's must not
    // stay behind.
    publishBodies({bodyPartAssetName("body_athletic", "Team", ""), bodyPartAssetName("body_tall", "Team", "_LOD1")});
    TeamUniformLook team(1, true, mCharacter);
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(templateAppearance(1, 1), false, team), nullptr);
    ASSERT_EQ(character.getDecal(0), nullptr);
    ASSERT_NE(character.getDecal(1), nullptr);
    // Reads the level's list as it stands and passes over empty slots, so a slot that was cleared
    // and not removed doesn't count as a drawn mesh.
    const auto listed = [&](uint32_t level) {
        std::vector<const Plinth::PGeometry::PMesh*> meshes;
        const Plinth::PLOD::PLODLevel& lodLevel = character.getGroup()->m_levels[level];
        for (uint32_t i = 0; i < lodLevel.m_meshInstances.getCount(); ++i)
            if (lodLevel.m_meshInstances[i])
                meshes.push_back(&lodLevel.m_meshInstances[i]->getMesh());
        return meshes;
    };
    // Counts the entries and doesn't just look for one, so a mesh listed twice gives 2 and fails.
    // A name that was never published looks up as null and counts 0.
    const auto lists = [&](uint32_t level, const std::string& name) {
        const auto meshes = listed(level);
        return std::count(meshes.begin(), meshes.end(), published(name));
    };
    // The order of the two bodies matters, since the second replaces what the first put on and not
    // the body the character was built with.
    for (const char* body : {"body_stocky", "body_tall"}) {
        SCOPED_TRACE(body);
        AppearanceAttribute swap;
        swap.mKind = AppearanceKind::Body;
        ASSERT_EQ(swap.mMeshName.set(body), Plinth::PE_OK);
        Plinth::Testing::CapturingSink sink;
        character.applyBodyPart(swap);
        for (uint32_t level = 0; level < kBodyLevels; ++level) {
            EXPECT_EQ(lists(level, bodyPartAssetName(body, "", bodyLevelSuffix(level))), 1) << level;
            // In the first round just body_athletic is an old body, as body_stocky is the one
            // being worn. In the second round both must be gone from each level.
            for (const char* old : {"body_athletic", "body_stocky"}) {
                if (old != std::string(body)) {
                    EXPECT_EQ(lists(level, bodyPartAssetName(old, "", bodyLevelSuffix(level))), 0) << level;
                }
            }
        }
        const bool tall = body == std::string("body_tall");
        EXPECT_EQ(lists(0, bodyPartAssetName(body, "Team", "")), 1);
        EXPECT_EQ(lists(1, bodyPartAssetName(body, "Team", "_LOD1")), tall ? 0 : 1);
        EXPECT_EQ(lists(1, bodyPartAssetName("body_stocky", "Team", "_LOD1")), tall ? 0 : 1);
        EXPECT_EQ(character.getDecal(1) == nullptr, tall);
        // The missing decal of body_tall is reported once; the change to body_stocky, which has
        // all its parts, must report nothing.
        EXPECT_EQ(sink.m_lines.size(), tall ? 1u : 0u);
    }
}

// The body part: a woman's body swaps every level and her outfit is the woman's texture; the skin
// tone reaches every level; the kinds the body does not own leave it as it was.
TEST_F(CharacterBodyTest, TheBodyPartTurnsTheBodyIntoAWomansWithHerOutfitAndSkinTone)
{
    publishBodies();
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        publishSkinnedMesh(bodyPartAssetName("Fbody_lean", "", bodyLevelSuffix(level)));
        if (level < kDecalLevels)
            publishSkinnedMesh(bodyPartAssetName("Fbody_lean", "Team", bodyLevelSuffix(level)));
    }
    auto* womansOutfit = static_cast<Plinth::PRendering::PTexture2D*>(
        mMedia.create(1, getClassDescriptorFor<Plinth::PRendering::PTexture2D>()));
    publish(outfitDiffuseTexture(false, 7).c_str(), womansOutfit);
    TeamUniformLook team(7, true, mCharacter);
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(templateAppearance(7, 120), false, team), nullptr);
    BodyEditablePart part;
    part.setBody(&character);
    const auto entry = [](AppearanceKind kind, int32_t value, const char* mesh = "") {
        AppearanceAttribute attribute;
        attribute.mKind = kind;
        attribute.mValue = value;
        // A fatal assertion can't be used here, because it returns without a value and this lambda
        // has to return the attribute.
        EXPECT_EQ(attribute.mMeshName.set(mesh), Plinth::PE_OK);
        return attribute;
    };
    const auto texture = [](const PMaterial& material) {
        return textureParameter(material, "TextureSampler")->m_texture;
    };
    // The body comes first, so outfit and tone must reach the new meshes. The last two kinds
    // aren't the body's to handle, and after them the woman's outfit and tone 4, cell (1, 4, 0),
    // must still be in place.
    for (const AppearanceAttribute& change : {entry(AppearanceKind::Body, 4, "Fbody_lean"),
                                              entry(AppearanceKind::Outfit, 7), entry(AppearanceKind::SkinTone, 4),
                                              entry(AppearanceKind::Reserved9, 2), entry(AppearanceKind(13), 3)})
        part.apply(change);
    EXPECT_FALSE(part.isMale());
    EXPECT_FALSE(character.isMale());
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(&character.getBody(level)->getMesh(), published(bodyPartAssetName("Fbody_lean", "", bodyLevelSuffix(level))));
        // Read after all the changes from the material of the new mesh, so a value written to the
        // replaced body's material wouldn't be found here.
        const PMaterial& material = *firstMaterial(*character.getBody(level));
        EXPECT_EQ(texture(material), womansOutfit);
        EXPECT_EQ(floatParameters(material, "SkinTone", 3), colourOf(cellColour(kSkinTones, 4, 0), 3));
    }
}

TEST_F(CharacterBodyTest, AMissingBodyLevelLeavesNothingOfTheBodyBehind)
{
    const CharacterAppearance appearance = templateAppearance(1, 1);
    struct Case {
        const char* missing;
        const char* suffix;
    };
    // One case lacks the last level and the other the first, so a build must clean up after itself
    // whichever end of the levels fails.
    for (const Case c : {Case{"_LOD2", "_LOD2"}, Case{"", ""}}) {
        // Starts each round afresh, since names published in SetUp or the round before would
        // collide with the new ones. The instances go before the media they use, the meshes last,
        // and publishCommon then sets mEffect again for the meshes that publishBodies makes.
        mCharacter.deleteAllInstances();
        mMedia.deleteAllInstances();
        mMeshes.clear();
        publishCommon();
        publishBodies({bodyPartAssetName("body_athletic", "", c.missing)});
        TeamUniformLook team(1, true, mCharacter);
        // The look is loaded before counting, so what it makes is already in the first count and
        // isn't taken for something the failed build left behind.
        team.loadUniformLook();
        const auto before = Plinth::Testing::liveCounts(mCharacter);
        Plinth::Testing::CapturingSink sink;
        CharacterBody character(mCharacter);
        EXPECT_EQ(character.buildPlayer(appearance, false, team), nullptr);
        EXPECT_EQ(Plinth::Testing::liveCounts(mCharacter), before) << c.missing;
        EXPECT_EQ(character.getGroup(), nullptr);
        // One report in all: the build must not go on to report other parts once a body level has
        // failed.
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].text,
                  "Failed to create character mesh " + bodyPartAssetName("body_athletic", "", c.suffix) + "\n");
    }
}

} // namespace

namespace {

// Whether the level draws the mesh: in its list, its bounds naming it.
bool isShown(const Plinth::PLOD::PLODLevel& level, const PMeshInstance* mesh)
{
    // The mesh must not be null, as it is read once it is found in the list. Being listed isn't
    // enough, because an item that joined a hidden level is in the list before it is drawn; the
    // bounds naming the mesh are what tell the two apart.
    bool listed = false;
    for (uint32_t i = 0; i < level.m_meshInstances.getCount(); ++i)
        listed = listed || level.m_meshInstances[i] == mesh;
    return listed && mesh->m_bounds->m_meshInstance == mesh;
}

TEST_F(CharacterBodyTest, TheOutfitShowsOneHandItemAndTheGearOnEveryLevel)
{
    publishBodies();
    TeamUniformLook team(1, true, mCharacter);
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(templateAppearance(1, 2), false, team), nullptr);
    struct Case {
        bool glove, mitt, gear;
    };
    // The mitt wins when both are asked for.
    for (const Case c : {Case{true, false, false}, Case{false, true, true}, Case{true, true, false},
                         Case{false, false, false}, Case{true, false, true}}) {
        character.showHandItems(c.glove, c.mitt);
        character.showCatcherGear(c.gear);
        for (uint32_t level = 0; level < kBodyLevels; ++level) {
            const Plinth::PLOD::PLODLevel& lod = character.getGroup()->m_levels[level];
            // With both asked for, as in the third case, the glove must be hidden and the mitt
            // shown.
            EXPECT_EQ(isShown(lod, character.getFieldersGlove(level)), c.glove && !c.mitt) << level;
            EXPECT_EQ(isShown(lod, character.getCatchersMitt(level)), c.mitt) << level;
            EXPECT_EQ(isShown(lod, character.getCatcherGear(level)), c.gear) << level;
            EXPECT_TRUE(isShown(lod, character.getBody(level)));
            // The level's own showing leaves a hidden item hidden.
            lod.setVisible(true);
            EXPECT_EQ(isShown(lod, character.getCatchersMitt(level)), c.mitt) << level;
        }
    }
    // An item put on while the body is hidden (its group disabled) joins its level unseen, and the
    // level's showing once the group is shown again draws it.
    character.getGroup()->setIsEnabled(false);
    character.showHandItems(false, true);
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        const Plinth::PLOD::PLODLevel& lod = character.getGroup()->m_levels[level];
        EXPECT_FALSE(isShown(lod, character.getCatchersMitt(level))) << level;
        lod.setVisible(true);
        EXPECT_TRUE(isShown(lod, character.getCatchersMitt(level))) << level;
    }
}

// An umpire wears his body alone, dressed in the crew's outfit over his own skin tone with no
// team colour in it; a body without a material cannot be dressed.
TEST_F(CharacterBodyTest, AnUmpireWearsOnlyHisBodyInTheCrewsOutfit)
{
    publishBodies();
    Vornak::Game::Testing::DatabaseFolder folder;
    const std::string path = folder / "save.sqlite";
    // Works on a copy in a folder of its own, so that opening the database can't change the
    // template the other tests read.
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path);
    Vornak::Game::DbConnection connection;
    ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    Vornak::Game::DbQueryResult row;
    ASSERT_EQ(connection.runQuery(umpireAppearanceQuery(1), row), Plinth::PE_OK);
    CharacterAppearance appearance;
    appearance.loadAppearance(row, 0);
    CharacterBody umpire(mCharacter);
    // A player's glove colour costs one random draw. An umpire has no glove, so building him must
    // leave the counter where it was and not shift later draws.
    const uint32_t counter = Vornak::getGlobalRandomState().mCounter;
    ASSERT_NE(umpire.buildUmpire(appearance), nullptr);
    EXPECT_EQ(Vornak::getGlobalRandomState().mCounter, counter);
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        EXPECT_EQ(&umpire.getBody(level)->getMesh(), published(bodyPartAssetName("body_umpire", "", bodyLevelSuffix(level))));
        // A count of one rules out decals, gloves and gear in one go.
        EXPECT_EQ(umpire.getGroup()->m_levels[level].m_meshInstances.getCount(), 1u);
        EXPECT_EQ(umpire.getFieldersGlove(level), nullptr);
    }

    // The outfit textures are published after the body was built and looked up when the materials
    // are applied below, so dressing the umpire is a step of its own after buildUmpire.
    std::map<std::string, Plinth::PRendering::PTexture2D*> outfit;
    for (const char* name : {kUmpireOutfitTexture, kUmpireOutfitColorChannels}) {
        outfit[name] = static_cast<Plinth::PRendering::PTexture2D*>(
            mMedia.create(1, getClassDescriptorFor<Plinth::PRendering::PTexture2D>()));
        publish(name, outfit[name]);
    }
    const auto textureOf = [](const PMaterial& material, const char* name) {
        return textureParameter(material, name)->m_texture;
    };
    const int32_t tone = appearance.getEntry(AppearanceKind::SkinTone).mValue;
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        PMeshInstance& body = *umpire.getBody(level);
        // The colour is first set to half grey, so the white found later must have been written by
        // the call and not have been there from the start.
        firstMaterial(body)->setParameterVector4("MaterialColour", Vector4(0.5f, 0.5f, 0.5f, 0.5f));
        ASSERT_EQ(applyUmpireBodyMaterials(body, tone), Plinth::PE_OK);
        const PMaterial& material = *firstMaterial(body);
        EXPECT_EQ(floatParameters(material, "MaterialDiffuse", 1), std::vector<float>{1.0f});
        EXPECT_EQ(floatParameters(material, "MaterialColour", 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(floatParameters(material, "SkinTone", 3), colourOf(cellColour(kSkinTones, uint32_t(tone), 0), 3));
        EXPECT_EQ(textureOf(material, "TextureSampler"), outfit[kUmpireOutfitTexture]) << level;
        EXPECT_EQ(textureOf(material, "ColorChannelsSampler"), outfit[kUmpireOutfitColorChannels]) << level;
    }
    umpire.release();
    // With no team look in this test the character's cluster starts empty, so a full release must
    // bring it back to nothing at all.
    EXPECT_TRUE(Plinth::Testing::liveCounts(mCharacter).empty());

    // Adds a mesh straight to the deque because publishMesh would give it a material, and this
    // case needs one without.
    publish("bare", &mMeshes.emplace_back());
    PMeshInstance* bare = instantiateCharacterMesh(mCharacter, "bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(applyUmpireBodyMaterials(*bare, tone), Plinth::PE_NOT_FOUND);
    destroyCharacterMesh(mCharacter, bare);
}

// The skeleton a body's skinned parts follow: their joints, each hanging from the one before.
struct SkinnedSkeleton : Vornak::dov::Testing::Skeleton {
    // The joint names are given in the order the parts use, so index 1 means the same joint in the
    // skeleton and in the skinned meshes.
    SkinnedSkeleton() : Skeleton{kSkinnedJoints[0], kSkinnedJoints[1]}
    {
        // Checked with EXPECT because a constructor can't hold a fatal assertion.
        EXPECT_EQ(mesh.m_matrixParents.resize(2), Plinth::PE_OK);
        mesh.m_matrixParents[0] = -1;
        mesh.m_matrixParents[1] = 0;
    }
};

// A class with no entry in the counts is taken as having no live instances, so a test can ask
// about a class that was never made.
uint32_t liveCount(const PCluster& cluster, const char* className)
{
    const auto counts = Plinth::Testing::liveCounts(cluster);
    const auto found = counts.find(className);
    return found == counts.end() ? 0 : found->second;
}

// Reads three floats from actual on. The small tolerance is needed because the quarter turn is a
// rounded float, so its sine and cosine aren't exactly 1 and 0.
void expectNear(const float* actual, const Vector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual[0], expected.getX(), 1e-5f) << what;
    EXPECT_NEAR(actual[1], expected.getY(), 1e-5f) << what;
    EXPECT_NEAR(actual[2], expected.getZ(), 1e-5f) << what;
}

TEST_F(CharacterBodyTest, EveryPartRunsOnTheSkeletonsPoseWhereTheCharacterStands)
{
    publishBodies();
    TeamUniformLook team(1, true, mCharacter);
    SkinnedSkeleton skeleton;
    // The character stands on the field, away from the origin.
    Plinth::PWorldMatrix standing;
    Matrix4 place = Matrix4::identity();
    place.setTranslation(Vector3(12.0f, 13.0f, 0.25f));
    standing.setMatrix(place);
    // The parts are checked against the address of this matrix and not its values: they share it
    // and don't copy it, so it has to live as long as they do.
    skeleton.instance->m_localToWorldMatrix = &standing;
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(templateAppearance(1, 1), false, team, skeleton.instance.get()), nullptr);
    // Joint 1 a quarter turn about z where it rests.
    skeleton.instance->setPoseTransform(
        1, Plinth::PMatrix4(Matrix4(Vectormath::Scalar::Aos::Matrix3(Vectormath::Scalar::Aos::Quat::rotation(
                                        1.5707964f, Vector3(0.0f, 0.0f, 1.0f))),
                                    Vector3(0.0f, 1.0f, 0.0f))));
    // The joint is posed after the build, so the parts must follow the skeleton's current pose.
    // With joint 0 at identity, (0, 1.5, 0) goes to (0, 0.5, 0) in joint space, turns to (-0.5, 0,
    // 0) and ends at (-0.5, 1, 0). The second vertex, (0.25, 2, -0.5), ends at (-1, 1.25, -0.5).
    const Matrix4 bone = skeleton.instance->getBoneModelMatrix(1) * kJointOneUnbind;
    std::vector<std::pair<std::string, PMeshInstance*>> skinned;
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        const std::string at = " level " + std::to_string(level);
        skinned.emplace_back("body" + at, character.getBody(level));
        skinned.emplace_back("gear" + at, character.getCatcherGear(level));
        if (level < kDecalLevels)
            skinned.emplace_back("decal" + at, character.getDecal(level));
        // The gloves have no network: they draw as stored, placed where the character stands.
        for (PMeshInstance* glove : {character.getFieldersGlove(level), character.getCatchersMitt(level)}) {
            EXPECT_EQ(glove->m_dynamicMeshInstance, nullptr) << at;
            EXPECT_EQ(glove->m_localToWorldMatrix, &standing) << at;
            EXPECT_EQ(glove->m_bounds->m_worldMatrix, &standing) << at;
        }
    }
    for (const auto& [what, part] : skinned) {
        ASSERT_NE(part, nullptr) << what;
        // Culled where it is drawn.
        EXPECT_EQ(part->m_bounds->m_worldMatrix, &standing) << what;
        const Plinth::PDynamicGeometry::PModifierNetworkDynamicMesh* driving =
            Plinth::PDynamicGeometry::findDrivingMesh(*part);
        ASSERT_NE(driving, nullptr) << what;
        // Two of the network's four input streams come out again, positions and then normals;
        // weights and palette just steer the skinning.
        ASSERT_EQ(driving->m_dynamicStreams.getCount(), 2u) << what;
        EXPECT_EQ(driving->m_dynamicStreams[0].m_renderDataType, Plinth::PGeometry::PRenderDataType::findStaticType("WorldVertex"));
        EXPECT_EQ(driving->m_dynamicStreams[1].m_renderDataType, Plinth::PGeometry::PRenderDataType::findStaticType("WorldNormal"));
        const std::vector<std::vector<float>> written = Plinth::PDynamicGeometry::Testing::runDrivenSegment(*part);
        ASSERT_EQ(written.size(), 2u) << what;
        for (uint32_t v = 0; v < std::size(kSkinnedRest); ++v) {
            // Positions are expected without the (12, 13, 0.25) where the character stands: the
            // network skins in model space and the world matrix is applied apart from it. Adding
            // the place here too would move the character twice.
            expectNear(&written[0][3 * v], Vector3(bone * kSkinnedRest[v]), what);
            // The normal turns with the bone.
            expectNear(&written[1][3 * v], Vector3(0.0f, 1.0f, 0.0f), what);
        }
    }
}

TEST_F(CharacterBodyTest, ANetworkThatCannotBeSetUpIsReportedWithTheMeshNameAndThePartDrawsAsStored)
{
    publishBodies();
    const std::string broken = bodyPartAssetName("body_athletic", "", "_LOD1");
    // Clears the asset but keeps the reference, so the mesh itself still loads and just its
    // network can't be made.
    Plinth::PAssetReference::find(Plinth::PDynamicGeometry::getLevelNetworkSourceName(broken, 2).c_str())->m_asset =
        nullptr;
    TeamUniformLook team(1, true, mCharacter);
    Plinth::Testing::CapturingSink sink;
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(templateAppearance(1, 1), false, team), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "The modifier network of character mesh " + broken + " could not be set up (" +
                                        Plinth::PError::getErrorString(Plinth::PE_NOT_FOUND) + ")\n");
    ASSERT_NE(character.getBody(1), nullptr);
    // The part is still there and has no dynamic instance, the same state the gloves are in, and
    // so it draws its stored vertices.
    EXPECT_EQ(character.getBody(1)->m_dynamicMeshInstance, nullptr);
    // The failure stays with its own level: the levels on either side are still driven.
    EXPECT_NE(Plinth::PDynamicGeometry::findDrivingMesh(*character.getBody(0)), nullptr);
    EXPECT_NE(Plinth::PDynamicGeometry::findDrivingMesh(*character.getBody(2)), nullptr);
}

TEST_F(CharacterBodyTest, SwappingTheBodyAndReleasingItTakeWhatDroveTheOldMeshesAway)
{
    publishBodies();
    TeamUniformLook team(1, true, mCharacter);
    // Loaded ahead of the count so that the look's materials stand on both sides of the final
    // comparison.
    team.loadUniformLook();
    const auto before = Plinth::Testing::liveCounts(mCharacter);
    SkinnedSkeleton skeleton;
    CharacterBody character(mCharacter);
    ASSERT_NE(character.buildPlayer(templateAppearance(1, 1), false, team, skeleton.instance.get()), nullptr);
    // Three bodies, two decals and three gear meshes.
    EXPECT_EQ(liveCount(mCharacter, "PModifierNetworkDynamicMesh"), 8u);
    EXPECT_EQ(liveCount(mCharacter, "PModifierNetworkDynamicMeshInstance"), 8u);

    AppearanceAttribute stocky;
    stocky.mKind = AppearanceKind::Body;
    ASSERT_EQ(stocky.mMeshName.set("body_stocky"), Plinth::PE_OK);
    character.applyBodyPart(stocky);
    // The new body brings five networks, for three bodies and two decals. Had the old ones stayed,
    // there would be at least 13 instead of 8.
    EXPECT_EQ(liveCount(mCharacter, "PModifierNetworkDynamicMesh"), 8u);
    EXPECT_EQ(liveCount(mCharacter, "PModifierNetworkDynamicMeshInstance"), 8u);
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        const PMeshInstance& body = *character.getBody(level);
        EXPECT_EQ(&body.getMesh(), published(bodyPartAssetName("body_stocky", "", bodyLevelSuffix(level))));
        const Plinth::PDynamicGeometry::PModifierNetworkDynamicMesh* driving =
            Plinth::PDynamicGeometry::findDrivingMesh(body);
        ASSERT_NE(driving, nullptr) << level;
        // The count alone would also hold if old networks drove the new instances, so each network
        // must name the mesh now being drawn.
        EXPECT_EQ(driving->m_mesh, &body.getMesh()) << level;
    }
    character.release();
    // Compares the counts of all classes and not just the networks, while the look is still alive,
    // so anything the build or the change of body left behind shows up.
    EXPECT_EQ(Plinth::Testing::liveCounts(mCharacter), before);
}

} // namespace
