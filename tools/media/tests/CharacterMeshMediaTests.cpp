// The characters' meshes as the build writes them, read back from the runtime tree in the game's
// order: every option of the template database's appearance catalogue has its meshes, bodies are
// skinned soundly to the players' skeleton, heads carry the morph targets the face set weighs, and
// the colour maps the looks read hold the described cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "base/BaseClassRegistration.h"
#include "base/GlobalRandomState.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/characters/appearance/BodyMaterials.h"
#include "game/characters/appearance/CharacterBody.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/appearance/TeamUniformLook.h"
#include "game/graphics/ColorMap.h"
#include "game/match/ball/Bat.h"
#include "game/match/controls/BattingPitchingControls.h"
#include "engine/scene/PNode.h"
#include "game/graphics/IndexedMaterialSet.h"
#include "game/graphics/MaterialParameters.h"
#include "BuiltMedia.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Vornak::Media;

namespace {

// The rows of a query on the built template database, each row's columns as text.
std::vector<std::vector<std::string>> rows(const char* statement)
{
    std::vector<std::vector<std::string>> out;
    sqlite3* database = nullptr;
    sqlite3_stmt* query = nullptr;
    EXPECT_EQ(sqlite3_open_v2(HARVO_MEDIA_BUILD_DIR "/harvo/media/database/harvo.sqlite", &database,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(database, statement, -1, &query, nullptr), SQLITE_OK) << statement;
    while (query && sqlite3_step(query) == SQLITE_ROW) {
        std::vector<std::string>& row = out.emplace_back();
        for (int c = 0; c < sqlite3_column_count(query); ++c)
            row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, c)));
    }
    sqlite3_finalize(query);
    sqlite3_close(database);
    return out;
}

std::string body(const std::string& name, const char* infix, const char* suffix)
{
    const std::string part = name + infix + suffix;
    return "harvo/media/characters/export/Bodies/Bodies_" + part + ".DAE#EXPORT_" + part;
}

std::string headPart(const std::string& part, int level)
{
    return "harvo/media/characters/heads.ags#Heads_" + part + "_LOD" + std::to_string(level);
}

// The material's "MaterialColour".
std::vector<float> materialColour(const PRendering::PMaterial& material)
{
    return Vornak::Graphics::floatParameters(material, "MaterialColour", 4);
}

// Hair styles with meshes of their own: every one but a bald head's.
constexpr const char* kStyledHairs =
    "SELECT heads.name, hair_head.name FROM hair_head, heads WHERE heads.ID = hair_head.headID "
    "AND hair_head.name <> 'Bald' ORDER BY hair_head.ID";

// The rest positions (x, y, z a vertex) of a mesh driven by a network published beside it.
std::vector<float> restPositions(const std::string& name)
{
    const auto* block = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, 0));
    EXPECT_NE(block, nullptr) << name;
    return block ? valuesOf<float>(*block) : std::vector<float>{};
}

// Every skinned mesh the catalogue's bodies and the gloves need.
std::vector<std::string> skinnedMeshes()
{
    std::vector<std::string> names;
    for (const auto& row : rows("SELECT name, typeID FROM character_bodies ORDER BY ID")) {
        for (const char* suffix : {"", "_LOD1", "_LOD2"})
            names.push_back(body(row[0], "", suffix));
        if (row[1] != "1")
            continue;
        names.push_back(body(row[0], "Team", ""));
        names.push_back(body(row[0], "Team", "_LOD1"));
        names.push_back(body(row[0], "_Catcher", ""));
    }
    for (const char* glove : {"FieldersGloveR", "FieldersGloveL", "CatchersGloveL"}) {
        names.push_back(body(glove, "", ""));
        names.push_back(body(glove, "", "_LOD1"));
    }
    return names;
}

// The red, green and blue of the material's "MaterialColour".
std::vector<float> colourOf(const PRendering::PMaterial& material)
{
    std::vector<float> colour = materialColour(material);
    colour.resize(3);
    return colour;
}

// The characters' clusters and what they import, in the game's order.
class CharacterMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Vornak::registerBaseClasses() && Vornak::Animation::registerAnimationClasses());
        for (PClassDescriptor* graphics : {&getClassDescriptorFor<Vornak::Graphics::IndexedMaterialSet>(),
                                           &getClassDescriptorFor<Vornak::Graphics::ColorRgba>(),
                                           &getClassDescriptorFor<Vornak::Graphics::ColorMap>()})
            graphics->registerClass();
        ASSERT_EQ(loadBuiltMedia({"characters/baseballplayer_animations.ags.qz", "effects/Character.qz",
                                  "maps/indexed_material_sets.ags.qz", "maps/character/CharacterMaps.qz",
                                  "maps/teams/TeamMaps.qz", "maps/HairColors.qz", "characters/export/Bodies/Bodies.qz",
                                  "characters/heads.ags.qz", "characters/export/Props/Props.qz"},
                                 m_clusters),
                  "");
    }

    std::vector<std::unique_ptr<PCluster>> m_clusters;
};

} // namespace

// The catalogue's queries (heads, hair and facial hair by head, the editor's bodies) and the umpires'
// body name every mesh the character code looks up.
TEST_F(CharacterMeshTest, EveryCatalogueOptionHasItsMeshesInTheBuiltTree)
{
    std::vector<std::string> names = skinnedMeshes();
    ASSERT_GT(names.size(), 20u);
    const auto heads = rows("SELECT ID, name FROM heads");
    ASSERT_FALSE(heads.empty());
    for (const auto& head : heads) {
        for (int level = 0; level < 3; ++level) {
            names.push_back(headPart(head[1], level));
            names.push_back(headPart(head[1] + "_Hat", level));
            names.push_back(headPart(head[1] + "_Helm", level));
        }
    }
    const auto hairs = rows(kStyledHairs);
    const auto facialHairs =
        rows("SELECT heads.name, hair_facial.name FROM hair_facial, heads WHERE heads.ID = hair_facial.headID");
    ASSERT_FALSE(hairs.empty());
    ASSERT_FALSE(facialHairs.empty());
    for (int level = 0; level < 3; ++level) {
        for (const auto& hair : hairs)
            names.push_back(headPart(hair[0] + "_HairH_" + hair[1], level));
        names.push_back(headPart("Mardo2_HairH_Pop", level));
        names.push_back("harvo/media/characters/heads.ags#Eye_LOD" + std::to_string(level));
    }
    for (int level = 0; level < 2; ++level) {
        for (const auto& facialHair : facialHairs)
            names.push_back(headPart(facialHair[0] + "_HairF_" + facialHair[1], level));
    }
    for (const char* single : {"harvo/media/characters/heads.ags#EyeLash_LOD0",
                               "harvo/media/characters/heads.ags#Heads_CatcherMask_LOD0",
                               "harvo/media/characters/heads.ags#Heads_CatcherMaskFrame_LOD0",
                               "harvo/media/characters/export/Props/Props_Bat.DAE#Bat1",
                               "harvo/media/characters/export/Props/Props_Ball.DAE#Ball1"})
        names.push_back(single);
    for (const std::string& name : names) {
        const auto* instance = published<PRendering::PMeshInstance>(name);
        ASSERT_NE(instance, nullptr) << name;
        ASSERT_EQ((*instance->m_mesh).m_meshSegments.getCount(), 1u) << name;
        EXPECT_GT((*instance->m_mesh).m_meshSegments[0].m_indexData.m_elementCount, 0u) << name;
        EXPECT_EQ((*instance->m_mesh).m_defaultMaterials.m_materials.getCount(), 1u) << name;
        // Every copy is culled and measured for its level of detail by the box it carries.
        ASSERT_NE(instance->m_bounds, nullptr) << name;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_GT(instance->m_bounds->m_size[axis], 0.0f) << name << " axis " << axis;
    }
}

// Each colour map of the description is a colour map of its grid in the built tree, a cell at
// column x and row y the description's colour y x width + x; and each map the looks read is there
// with every cell they read: a skin tone and an iris colour for every template character, six rows
// of team colours for every team, and the glove and bat colours the game draws from.
TEST_F(CharacterMeshTest, TheColourMapsHoldTheDescribedCellsThatTheLooksRead)
{
    MediaSource description;
    ASSERT_TRUE(description.load(HARVO_MEDIA_SOURCE_DIR "/harvo/maps/indexed_material_sets.ags.yaml"));
    const YAML::Node maps = description.root()["colour_maps"];
    ASSERT_TRUE(maps.IsSequence());
    for (const YAML::Node& map : maps) {
        const std::string name = map["name"].as<std::string>();
        SCOPED_TRACE(name);
        const auto* built = published<Vornak::Graphics::ColorMap>(name);
        ASSERT_NE(built, nullptr);
        const uint32_t width = map["width"].as<uint32_t>(), height = map["height"].as<uint32_t>();
        ASSERT_EQ(built->mWidth, width);
        ASSERT_EQ(built->mHeight, height);
        ASSERT_EQ(built->mMap.getCount(), width * height);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const Vornak::Graphics::ColorRgba& cell = built->getColor(x, y);
                EXPECT_EQ(std::vector<float>(cell.mValues, cell.mValues + 4),
                          map["colours"][y * width + x].as<std::vector<float>>())
                    << x << ", " << y;
            }
        }
    }

    const auto columnsFor = [](const char* statement) {
        const auto answer = rows(statement);
        return answer.size() == 1 ? uint32_t(std::stoi(answer[0][0])) : 0u;
    };
    const struct {
        std::string name;
        uint32_t columns;
        uint32_t rows;
    } reads[] = {
        {Vornak::dov::kSkinTonesMap, columnsFor("SELECT MAX(skinTone) + 1 FROM character_attributes"), 1},
        {"harvo/media/maps/indexed_material_sets.ags#CM_IrisColors",
         columnsFor("SELECT MAX(eyeColor) + 1 FROM character_attributes"), 1},
        {Vornak::dov::kTeamColorsMap, columnsFor("SELECT COUNT(*) FROM teams"), 6},
        {Vornak::dov::kGloveColorsMap, Vornak::dov::kGloveColors, 1},
        {Vornak::dov::Bat::kColourMap, Vornak::dov::Bat::kColourCount, 1},
    };
    for (const auto& read : reads) {
        const auto* built = published<Vornak::Graphics::ColorMap>(read.name);
        ASSERT_NE(built, nullptr) << read.name;
        EXPECT_GT(read.columns, 1u) << read.name;
        EXPECT_GE(built->mWidth, read.columns) << read.name;
        EXPECT_GE(built->mHeight, read.rows) << read.name;
    }
}

// The batter's bat on the built media: a copy of the bat model whose own first material wears the
// drawn cell of the bat colours, the published model keeping its own.
TEST_F(CharacterMeshTest, TheBatWearsTheDrawnCellOfTheBatColoursOnItsOwnMaterial)
{
    const auto* source = published<PRendering::PMeshInstance>(Vornak::dov::Bat::kModelName);
    ASSERT_NE(source, nullptr);
    const PRendering::PMaterial* sourceMaterial = Vornak::dov::firstMaterial(*source);
    ASSERT_NE(sourceMaterial, nullptr);
    const std::vector<float> sourceColour = colourOf(*sourceMaterial);
    std::vector<uint32_t> drawn;
    for (const uint32_t counter : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(counter);
        Vornak::resetGlobalRandomState(counter);
        Vornak::dov::Bat bat;
        bat.loadResources();
        const PRendering::PMeshInstance* model = bat.getModel().getModel();
        ASSERT_NE(model, nullptr);
        const PRendering::PMaterial* material = Vornak::dov::firstMaterial(*model);
        ASSERT_NE(material, nullptr);
        EXPECT_NE(material, sourceMaterial);
        const Vornak::Graphics::ColorRgba cell =
            Vornak::Graphics::getColorFromAsset(Vornak::dov::Bat::kColourMap, bat.getColourIndex(), 0);
        EXPECT_EQ(colourOf(*material), std::vector<float>(cell.mValues, cell.mValues + 3));
        drawn.push_back(bat.getColourIndex());
        bat.release();
    }
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint32_t index) { return index != 0; }), 0);
    EXPECT_EQ(colourOf(*sourceMaterial), sourceColour);
    Vornak::resetGlobalRandomState();
}

// Every hair colour the template database gives a character is an entry of the hair colours: a set
// of one hair material of the head effect, each entry a colour of its own.
TEST_F(CharacterMeshTest, EveryTemplateHairColourIsAnEntryOfTheHairColours)
{
    const auto* colours =
        published<Vornak::Graphics::IndexedMaterialSet>("harvo/media/maps/indexed_material_sets.ags#IMS_HairColors_Simple");
    ASSERT_NE(colours, nullptr);
    const auto used = rows("SELECT MIN(hairColor), MAX(hairColor) FROM character_attributes");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0][0], "0");
    EXPECT_EQ(colours->getMaterialSetCount(), uint32_t(std::stoi(used[0][1]) + 1));
    const auto* head = published<PRendering::PEffectVariant>("harvo/media/shaders/Head.fx");
    ASSERT_NE(head, nullptr);
    std::vector<std::vector<float>> seen;
    for (uint32_t i = 0; i < colours->getMaterialSetCount(); ++i) {
        const PGeometry::PMaterialSet* entry = colours->getMaterialSet(i);
        ASSERT_NE(entry, nullptr) << i;
        ASSERT_EQ(entry->getMaterialCount(), 1u) << i;
        const PRendering::PMaterial* material = entry->getMaterial(0);
        ASSERT_NE(material, nullptr) << i;
        EXPECT_EQ(static_cast<const PBase*>(material->m_effectVariant), static_cast<const PBase*>(head)) << i;
        const std::vector<float> colour = materialColour(*material);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), colour), 0) << i;
        seen.push_back(colour);
    }
}

// The hair a bald head wears stays inside every head at every level, within a centimetre of its
// box all round, so that a bald head shows its skin.
TEST_F(CharacterMeshTest, TheBaldHeadsHairStaysInsideEveryHead)
{
    for (const auto& head : rows("SELECT name FROM heads ORDER BY ID")) {
        for (int level = 0; level < 3; ++level) {
            const auto* hair = published<PRendering::PMeshInstance>(headPart("Mardo2_HairH_Pop", level));
            const auto* skin = published<PRendering::PMeshInstance>(headPart(head[0], level));
            ASSERT_TRUE(hair && skin && hair->m_bounds && skin->m_bounds) << head[0];
            for (int axis = 0; axis < 3; ++axis) {
                const float low = hair->m_bounds->m_min[axis], high = low + hair->m_bounds->m_size[axis];
                const float headLow = skin->m_bounds->m_min[axis], headHigh = headLow + skin->m_bounds->m_size[axis];
                EXPECT_GT(low, headLow + 0.01f) << head[0] << " level " << level << " axis " << axis;
                EXPECT_LT(high, headHigh - 0.01f) << head[0] << " level " << level << " axis " << axis;
            }
        }
    }
}

// The skin tones of a head's farther levels are the colour map's cells, entry for entry, and every
// list the editor steps through (skin tones, iris, hair, glove and bat colours) offers each colour
// once.
TEST_F(CharacterMeshTest, TheEditorsColourChoicesAreDistinctAndTheSkinToneSetsMatchTheirMap)
{
    using Colour = std::vector<float>;
    const auto distinct = [](const std::vector<Colour>& colours, const std::string& list) {
        EXPECT_GT(colours.size(), 1u) << list;
        for (size_t a = 0; a < colours.size(); ++a) {
            for (size_t b = a + 1; b < colours.size(); ++b)
                EXPECT_NE(colours[a], colours[b]) << list << " " << a << " and " << b;
        }
    };
    const auto mapRow = [](const std::string& name) {
        std::vector<Colour> cells;
        const auto* map = published<Vornak::Graphics::ColorMap>(name);
        EXPECT_NE(map, nullptr) << name;
        for (uint32_t x = 0; map && x < map->mWidth; ++x)
            cells.emplace_back(map->getColor(x, 0).mValues, map->getColor(x, 0).mValues + 4);
        return cells;
    };
    const auto setColours = [](const std::string& name) {
        std::vector<Colour> colours;
        const auto* list = published<Vornak::Graphics::IndexedMaterialSet>(name);
        EXPECT_NE(list, nullptr) << name;
        for (uint32_t i = 0; list && i < list->getMaterialSetCount(); ++i)
            colours.push_back(materialColour(*list->getMaterialSet(i)->getMaterial(0)));
        return colours;
    };
    const std::string sets = "harvo/media/maps/indexed_material_sets.ags#";
    for (const char* map : {"CM_SkinTones", "CM_IrisColors", "CM_GloveColors", "CM_BatColors"})
        distinct(mapRow(sets + map), map);
    for (const char* list : {"IMS_HairColors_Simple", "IMS_SkinTones_Simple"})
        distinct(setColours(sets + list), list);
    EXPECT_EQ(setColours(sets + "IMS_SkinTones_Simple"), mapRow(Vornak::dov::kSkinTonesMap));
}

// The materials the looks write carry what they write: the head's finest level its four-part
// "SkinTone" (in the skin tone the farther levels' default wears) and the "HeadColors" the head part
// works out from it (none until then), the eyes their "SkinTone" and "IrisColor", the body its
// "SkinTone".
TEST_F(CharacterMeshTest, TheLooksMaterialsCarryTheSkinAndIrisParameters)
{
    const struct {
        std::string mesh;
        const char* parameter;
        std::vector<float> value;
    } cases[] = {
        {headPart("head_round", 0), "SkinTone", {0.89f, 0.70f, 0.57f, 1.0f}},
        {headPart("head_round", 0), "HeadColors", {0.0f, 0.0f, 0.0f, 0.0f}},
        {headPart("head_jaw", 2), "SkinTone", {0.89f, 0.70f, 0.57f, 1.0f}},
        {headPart("head_jaw", 2), "MaterialColour", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"harvo/media/characters/heads.ags#Eye_LOD0", "SkinTone", {0.89f, 0.70f, 0.57f}},
        {"harvo/media/characters/heads.ags#Eye_LOD0", "IrisColor", {0.30f, 0.20f, 0.10f, 1.0f}},
        {body("Female_tall", "", ""), "SkinTone", {0.89f, 0.70f, 0.57f}},
    };
    for (const auto& c : cases) {
        const auto* instance = published<PRendering::PMeshInstance>(c.mesh);
        ASSERT_NE(instance, nullptr) << c.mesh;
        const PRendering::PMaterial* material = Vornak::dov::firstMaterial(*instance);
        ASSERT_NE(material, nullptr) << c.mesh;
        const std::vector<float> value = Vornak::Graphics::floatParameters(*material, c.parameter, uint32_t(c.value.size()));
        for (size_t i = 0; i < value.size(); ++i)
            EXPECT_NEAR(value[i], c.value[i], 1e-6f) << c.mesh << " " << c.parameter << " " << i;
    }
}

// A woman's body (its name begins with "F") wears the outfit textures of the "Female1" figure, as a
// man's the "Male1" ones: every outfit the editor offers and every team configuration's. Her figure
// is her own: against the man's body of the same build her hips reach further across and her chest
// less far.
TEST_F(CharacterMeshTest, WomensBodiesHaveTheirOwnFigureAndOutfits)
{
    const auto outfits = rows("SELECT max(5, max(outfitID)) FROM team_configurations");
    ASSERT_EQ(outfits.size(), 1u);
    for (const char* figure : {"Male1", "Female1"}) {
        for (int outfit = 1; outfit <= std::stoi(outfits[0][0]); ++outfit) {
            for (const char* texture : {"Diffuse", "colorchannels"}) {
                const std::string name = std::string("harvo/media/maps/character/outfits/BaseballPlayer_") + figure +
                                         "_Outfit" + std::to_string(outfit) + "_" + texture + "_1024.dds";
                EXPECT_NE(published<PRendering::PTexture2D>(name), nullptr) << name;
            }
        }
    }

    // How far the rest shape reaches across (|x|) where the bone leads a vertex's weights.
    const auto reach = [](const std::string& name, const char* bone) {
        const auto* instance = published<PRendering::PMeshInstance>(name);
        EXPECT_NE(instance, nullptr) << name;
        if (!instance)
            return 0.0f;
        const PGeometry::PMesh& mesh = (*instance->m_mesh);
        const std::vector<float> positions = restPositions(name);
        const std::vector<float> weights =
            valuesOf<float>(*published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, 2)));
        const std::vector<uint8_t> indices =
            valuesOf<uint8_t>(*published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, 3)));
        const PArray<PGeometry::PSkinBoneRemap, 2>& palette = mesh.m_meshSegments[0].m_skinBones;
        float most = 0.0f;
        for (size_t v = 0; v < positions.size() / 3; ++v) {
            const float* w = &weights[4 * v];
            const size_t lead = size_t(std::max_element(w, w + 4) - w);
            if (std::strcmp(mesh.m_matrixNames[palette[indices[4 * v + lead]].m_hierarchyMatrixIndex].getText(), bone) == 0)
                most = std::max(most, std::fabs(positions[3 * v]));
        }
        return most;
    };
    const auto women = rows("SELECT name FROM character_bodies WHERE typeID = 1 AND name GLOB 'F*' ORDER BY ID");
    ASSERT_EQ(women.size(), 4u);
    for (const auto& woman : women) {
        const std::string man = "body" + woman[0].substr(woman[0].find('_'));
        EXPECT_GT(reach(body(woman[0], "", ""), "Male1_Pelvis"), reach(body(man, "", ""), "Male1_Pelvis")) << woman[0];
        EXPECT_LT(reach(body(woman[0], "", ""), "Male1_Spine3"), reach(body(man, "", ""), "Male1_Spine3")) << woman[0];
    }
}

// Every catalogue head holds the nodes its props are placed by, as the character names them: the cap
// and the helmet over each hair style the head wears ("<head>_Hat_I<hair>"), raised more over the
// thicker styles, and over a bald head ("<head>_Hat"); the masks over any hair ("<head>_ICatcherMask").
// Each sits under its head's node, which sits under the root, so only its own place counts.
TEST_F(CharacterMeshTest, EveryCatalogueHeadHoldsThePlacementNodesOfItsProps)
{
    const auto heads = rows("SELECT ID, name FROM heads");
    const auto hairs = rows(kStyledHairs);
    ASSERT_FALSE(heads.empty());
    ASSERT_FALSE(hairs.empty());
    const auto rise = [](const std::string& name) {
        const PScene::PNode* node = published<PScene::PNode>(name);
        EXPECT_NE(node, nullptr) << name;
        if (!node)
            return -1.0f;
        const PScene::PNode* head = node->getParent();
        EXPECT_TRUE(head && head->getParent() && !head->getParent()->getParent()) << name;
        const Vectormath::Scalar::Aos::Matrix4 local = node->getLocalMatrix().toMatrix4();
        EXPECT_EQ(local.getUpper3x3().getCol(0).getX(), 1.0f) << name;
        return Vectormath::Scalar::Aos::length(local.getTranslation());
    };
    for (const auto& head : heads) {
        for (const char* prop : {"_Hat", "_Helm"})
            EXPECT_EQ(rise(head[1] + prop), 0.0f);
        for (const char* mask : {"_ICatcherMask", "_ICatcherMaskFrame"})
            EXPECT_EQ(rise(head[1] + mask), 0.0f);
    }
    std::map<std::string, std::vector<float>> rises;
    for (const auto& hair : hairs) {
        EXPECT_EQ(rise(hair[0] + "_Helm_I" + hair[1]), rise(hair[0] + "_Hat_I" + hair[1]));
        rises[hair[0]].push_back(rise(hair[0] + "_Hat_I" + hair[1]));
    }
    // A head's first style is the thinnest; its third the thickest.
    for (const auto& [head, lifts] : rises) {
        EXPECT_GT(lifts[0], 0.0f) << head;
        if (lifts.size() > 2) {
            EXPECT_GT(lifts[2], lifts[0]) << head;
        }
    }
}

// Every catalogue head holds the eye nodes of the three face configurations as the face finds them
// ("<head>_Eyes_<set>_EyeL" and "_EyeR") under its head's node, in the head meshes' own frame: each
// eye sits on the face's front (by a vertex of the head that the brows' target moves), the "Wide"
// eyes further apart than the "Base" ones and the "Asian" ones closest.
TEST_F(CharacterMeshTest, EveryCatalogueHeadHoldsTheEyeNodesOfItsFaceConfigurations)
{
    const auto heads = rows("SELECT name FROM heads ORDER BY ID");
    ASSERT_EQ(heads.size(), 8u);
    for (const auto& head : heads) {
        SCOPED_TRACE(head[0]);
        const std::string mesh = headPart(head[0], 0);
        const std::vector<float> rest = restPositions(mesh);
        const auto* brows = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(mesh, 3));
        ASSERT_TRUE(!rest.empty() && brows);
        const std::vector<float> raised = valuesOf<float>(*brows);
        std::map<std::string, float> apart;
        for (const char* set : {"Base", "Wide", "Asian"}) {
            Vectormath::Scalar::Aos::Vector3 eyes[2];
            for (int side = 0; side < 2; ++side) {
                const std::string name = head[0] + "_Eyes_" + set + "_Eye" + (side == 0 ? "L" : "R");
                const PScene::PNode* node = published<PScene::PNode>(name);
                ASSERT_NE(node, nullptr) << name;
                ASSERT_NE(node->getParent(), nullptr) << name;
                EXPECT_EQ(node->getParent(), published<PScene::PNode>(head[0])) << name;
                eyes[side] = node->getLocalMatrix().toMatrix4().getTranslation();
                size_t nearest = 0;
                float nearestDistance = 1e9f;
                for (size_t v = 0; v < rest.size() / 3; ++v) {
                    const float distance = Vectormath::Scalar::Aos::length(
                        eyes[side] - Vectormath::Scalar::Aos::Vector3(rest[3 * v], rest[3 * v + 1], rest[3 * v + 2]));
                    if (distance < nearestDistance)
                        nearest = v, nearestDistance = distance;
                }
                EXPECT_LT(nearestDistance, 0.02f) << name;
                EXPECT_GT(std::fabs(raised[3 * nearest + 2] - rest[3 * nearest + 2]), 0.0f) << name;
            }
            apart[set] = Vectormath::Scalar::Aos::length(eyes[0] - eyes[1]);
            EXPECT_GT(apart[set], 0.04f) << set;
        }
        EXPECT_GT(apart["Wide"], apart["Base"]);
        EXPECT_GT(apart["Base"], apart["Asian"]);
    }
}

// Heads are told apart by their shape: any two heads' finest meshes (made alike, vertex for vertex)
// lie a centimetre apart somewhere.
TEST_F(CharacterMeshTest, EveryTwoHeadsDifferVisiblyInShape)
{
    const auto heads = rows("SELECT name FROM heads ORDER BY ID");
    ASSERT_EQ(heads.size(), 8u);
    for (size_t a = 0; a < heads.size(); ++a) {
        const std::vector<float> mine = restPositions(headPart(heads[a][0], 0));
        ASSERT_FALSE(mine.empty());
        for (size_t b = a + 1; b < heads.size(); ++b) {
            const std::vector<float> other = restPositions(headPart(heads[b][0], 0));
            ASSERT_EQ(mine.size(), other.size());
            float most = 0.0f;
            for (size_t i = 0; i < mine.size(); ++i)
                most = std::max(most, std::fabs(mine[i] - other[i]));
            EXPECT_GT(most, 0.01f) << heads[a][0] << " and " << heads[b][0];
        }
    }
}

// Each skinned mesh carries the players' whole skeleton in its order and a "Skin" network whose
// sources give every vertex at most four bones of its palette, weights adding up to one; the limbs
// blend at their joints, and the body's feet follow the feet while its top follows the neck.
TEST_F(CharacterMeshTest, BodiesBindAtMostFourBonesAVertexToThePlayersSkeleton)
{
    const auto* skeleton = published<PGeometry::PMesh>(std::string(Vornak::dov::kPlayerSkeletonName));
    ASSERT_NE(skeleton, nullptr);
    for (const std::string& name : skinnedMeshes()) {
        const auto* instance = published<PRendering::PMeshInstance>(name);
        ASSERT_NE(instance, nullptr) << name;
        const PGeometry::PMesh& mesh = (*instance->m_mesh);
        ASSERT_EQ(mesh.getJointCount(), skeleton->getJointCount()) << name;
        for (uint32_t j = 0; j < mesh.getJointCount(); ++j) {
            ASSERT_STREQ(mesh.m_matrixNames[j].getText(), skeleton->m_matrixNames[j].getText()) << name;
            ASSERT_EQ(mesh.m_matrixParents[j], skeleton->m_matrixParents[j]) << name;
        }
        const auto* state = published<PModifierNetworkInstance>(getLevelNetworkInstanceName(name));
        ASSERT_NE(state, nullptr) << name;
        ASSERT_NE(state->m_modifierNetwork, nullptr) << name;
        EXPECT_STREQ(state->m_modifierNetwork->m_modifiers[0].m_modifier->getName(), "Skin") << name;
        const auto* weightBlock = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, 2));
        const auto* indexBlock = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, 3));
        const auto* positionBlock = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, 0));
        ASSERT_TRUE(weightBlock && indexBlock && positionBlock) << name;
        const uint32_t vertices = mesh.m_meshSegments[0].m_vertexData[0].m_elementCount;
        ASSERT_EQ(weightBlock->m_elementCount, vertices) << name;
        ASSERT_EQ(indexBlock->m_elementCount, vertices) << name;
        const std::vector<float> weights = valuesOf<float>(*weightBlock);
        const std::vector<uint8_t> indices = valuesOf<uint8_t>(*indexBlock);
        const std::vector<float> positions = valuesOf<float>(*positionBlock);
        const PArray<PGeometry::PSkinBoneRemap, 2>& palette = mesh.m_meshSegments[0].m_skinBones;
        uint32_t blended = 0, lowest = 0, highest = 0;
        auto dominant = [&](uint32_t v) {
            const float* w = &weights[4 * v];
            const uint32_t k = uint32_t(std::max_element(w, w + 4) - w);
            return std::string(skeleton->m_matrixNames[palette[indices[4 * v + k]].m_hierarchyMatrixIndex].getText());
        };
        for (uint32_t v = 0; v < vertices; ++v) {
            float total = 0.0f;
            uint32_t bones = 0;
            for (uint32_t k = 0; k < 4; ++k) {
                const float weight = weights[4 * v + k];
                ASSERT_GE(weight, 0.0f) << name;
                total += weight;
                if (weight > 0.0f) {
                    ++bones;
                    ASSERT_LT(indices[4 * v + k], palette.getCount()) << name;
                }
            }
            ASSERT_NEAR(total, 1.0f, 1e-5f) << name << " vertex " << v;
            // The box holds the rest shape.
            for (int axis = 0; axis < 3; ++axis) {
                const float at = positions[3 * v + axis];
                ASSERT_GE(at, instance->m_bounds->m_min[axis] - 1e-5f) << name << " vertex " << v;
                ASSERT_LE(at, instance->m_bounds->m_min[axis] + instance->m_bounds->m_size[axis] + 1e-5f)
                    << name << " vertex " << v;
            }
            blended += bones > 1 ? 1 : 0;
            lowest = positions[3 * v + 2] < positions[3 * lowest + 2] ? v : lowest;
            highest = positions[3 * v + 2] > positions[3 * highest + 2] ? v : highest;
        }
        if (name.find("Glove") != std::string::npos)
            continue;
        EXPECT_GT(blended, 0u) << name << ": the limbs blend where they meet";
        if (name.find("Team") != std::string::npos || name.find("_Catcher") != std::string::npos)
            continue;
        EXPECT_NE(dominant(lowest).find("Foot"), std::string::npos) << name << ": " << dominant(lowest);
        EXPECT_TRUE(dominant(highest) == "Male1_Neck" || dominant(highest) == "Male1_Head") << dominant(highest);
    }
}

// Heads and facial hair morph through "Morph43" at every level: the rest shape and three targets over
// every vertex, weighing the rest shape alone until the face set's clips weigh the targets (jaw,
// smile, brows) and the eyelids; the eye shapes open the eyes' material.
TEST_F(CharacterMeshTest, HeadsCarryMorphTargetsThatTheFaceSetWeighs)
{
    // The beard lies below the brows: they leave it.
    const struct {
        std::string name;
        uint32_t movedTargets;
    } cases[] = {{headPart("head_round", 0), 3}, {headPart("head_long", 2), 3},
                 {headPart("head_round_HairF_facial_stubble_1", 1), 2}};
    for (const auto& [name, movedTargets] : cases) {
        const auto* instance = published<PRendering::PMeshInstance>(name);
        ASSERT_NE(instance, nullptr) << name;
        const uint32_t vertices = (*instance->m_mesh).m_meshSegments[0].m_vertexData[0].m_elementCount;
        const auto* state = published<PModifierNetworkInstance>(getLevelNetworkInstanceName(name));
        ASSERT_NE(state, nullptr) << name;
        EXPECT_STREQ(state->m_modifierNetwork->m_modifiers[0].m_modifier->getName(), "Morph43") << name;
        const std::vector<float> rest =
            valuesOf<float>(*published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, 0)));
        ASSERT_EQ(rest.size(), 3u * vertices) << name;
        for (uint32_t target = 1; target <= 3; ++target) {
            const auto* block = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, target));
            ASSERT_NE(block, nullptr) << name;
            const std::vector<float> moved = valuesOf<float>(*block);
            ASSERT_EQ(moved.size(), rest.size()) << name;
            float most = 0.0f;
            for (size_t i = 0; i < rest.size(); ++i)
                most = std::max(most, std::fabs(moved[i] - rest[i]));
            if (target <= movedTargets)
                EXPECT_GT(most, 0.005f) << name << " target " << target;
            else
                EXPECT_EQ(most, 0.0f) << name << " target " << target;
        }
    }

    const auto* set = published<PAnimation::PAnimationSet>("Mardo2_animSet");
    ASSERT_NE(set, nullptr);
    const char* expressions[] = {"ChewGum", "Sleepy", "Nervous", "Focused", "Intimidating", "Tough",
                                 "Bored", "Smug", "Happy", "Crying", "Dejected", "Unconcious",
                                 "Miserable", "Snarl", "Furious", "Ecstatic", "Shocked"};
    for (const char* expression : expressions) {
        const PAnimation::PAnimationClip* clip = set->findAnimationClip(expression);
        ASSERT_NE(clip, nullptr) << expression;
        ASSERT_EQ(clip->getAnimationChannelCount(), 4u) << expression;
        for (uint32_t c = 0; c < 3; ++c) {
            EXPECT_STREQ(clip->getAnimationChannel(c)->getTargetName(), "m_weights") << expression;
            EXPECT_EQ(clip->getAnimationChannel(c)->getTargetIndex(), c + 1) << expression;
        }
        EXPECT_STREQ(clip->getAnimationChannel(3)->getTargetName(), "setValue") << expression;
    }
    for (const char* shape : {"Wide", "Asian"}) {
        const PAnimation::PAnimationClip* clip = set->findAnimationClip(shape);
        ASSERT_NE(clip, nullptr) << shape;
        EXPECT_STREQ(clip->getAnimationChannel(0)->getTargetName(), "EyeOpen") << shape;
    }
}

// The controls scene over the effects it draws with, and the ball the display spins.
class ControlsSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(loadBuiltMedia({"effects/Character.qz", "maps/character/CharacterMaps.qz",
                                  "characters/export/Props/Props.qz", "effects/Controls.qz",
                                  "gui/scenes/export/Controls/Controls.qz"},
                                 m_clusters),
                  "");
    }

    std::vector<std::unique_ptr<PCluster>> m_clusters;
};

// Each shape is published as a flat mesh in its x-y plane whose material brightens with
// "powerAmount"; the ring's also reads "radius_params" and "MaterialColour".
TEST_F(ControlsSceneTest, EveryControlIsAFlatShapeThatBrightensWithItsPower)
{
    const std::string scene = "harvo/media/gui/scenes/export/Controls/Controls.DAE#";
    for (const char* shape : {"StrikezoneFrame", "SwingTarget", "PitchTarget", "PitchReticleCenter",
                              "PitchReticleArrow", "PitchBend", "PlayerSelectionRing"}) {
        const auto* instance = published<PRendering::PMeshInstance>(scene + shape);
        ASSERT_NE(instance, nullptr) << shape;
        ASSERT_NE(instance->m_bounds, nullptr) << shape;
        EXPECT_EQ(instance->m_bounds->m_size[2], 0.0f) << shape;
        const PRendering::PMaterial* material = (*instance->m_mesh).m_defaultMaterials.getMaterial(0);
        ASSERT_NE(material, nullptr) << shape;
        ASSERT_NE(material->m_effectVariant, nullptr) << shape;
        const bool ring = std::strcmp(shape, "PlayerSelectionRing") == 0;
        for (const char* parameter : {"powerAmount", "MaterialColour", "radius_params"}) {
            const bool read = std::strcmp(parameter, "radius_params") != 0 || ring;
            EXPECT_EQ(PRendering::findShaderParameterDefinition(*material->m_effectVariant, parameter) != nullptr, read)
                << shape << " " << parameter;
        }
    }
}

// The display finds every element's mesh and the two glowing materials; the copies it makes are
// drawn only once their groups show.
TEST_F(ControlsSceneTest, TheDisplayMakesEveryElementHiddenUntilItsGroupShows)
{
    Vornak::dov::BattingPitchingControls display;
    display.loadResources();
    using Element = Vornak::dov::BattingPitchingControls::Element;
    for (uint32_t element = 0; element < Vornak::dov::BattingPitchingControls::kElementCount; ++element) {
        const PRendering::PMeshInstance* model = display.getElementModel(Element(element));
        ASSERT_NE(model, nullptr) << element;
        ASSERT_NE(model->getBounds(), nullptr) << element;
        EXPECT_EQ(model->getBounds()->m_meshInstance, nullptr) << element;
    }
    for (const Element glowing : {Element::SwingTarget, Element::ReticleCentre}) {
        const PRendering::PMaterial* material = Vornak::dov::firstMaterial(*display.getElementModel(glowing));
        ASSERT_NE(material, nullptr);
        EXPECT_NE(PRendering::findShaderParameterDefinition(*material->m_effectVariant, "powerAmount"), nullptr);
    }
    display.release();
}

// A description the builders cannot make is refused at its line, before any row is read.
TEST(CharacterMeshMediaTest, MalformedDescriptionsAreRefusedAtTheirLine)
{
    const std::string wood = "props:\n  materials: {}\n  shapes:\n    - name: Bat\n      material: wood\n"
                             "      sides: 8\n";
    const std::string flat = "shapes:\n  materials: {}\n  shapes:\n    - name: Mark\n      material: paint\n";
    const std::string entry = "  - name: Map\n";
    const std::string map = "colour_maps:\n" + entry;
    const std::string grid = map + "    width: 2\n    height: 1\n    colours:\n";
    // A head description up to its eye sets.
    const std::string head = "heads:\n  levels: [{suffix: _LOD0, sides: 6, rings: 4}]\n  centre: [0, 0, 0]\n"
                             "  radii: [0.1, 0.1, 0.1]\n  shapes: {}\n  attachTurns: [0, 0]\n  bald: Pop\n"
                             "  baldStyle: Bald\n  eyeRadius: 0.01\n  eyeSink: 0.5\n";
    const struct {
        bool (*builder)(MediaSource&, MediaCluster&);
        std::string text;
        const char* error;
    } cases[] = {
        {buildCharacterProps, wood + "      profile: [[0, 0], [1, 0.1]]\n", "bad.yaml:4: expected the material \"wood\""},
        {buildCharacterProps, wood + "      profile: [[0, 0]]\n", "bad.yaml:7: a profile has two points or more"},
        {buildFlatShapes, flat + "      polygons: [[[0, 0], [1, 0]]]\n", "bad.yaml:6: a polygon has three points or more"},
        {buildFlatShapes, flat + "      rings: [{inner: 0.2, outer: 0.1, sides: 8}]\n",
         "bad.yaml:6: a ring's outer radius lies beyond its inner one"},
        {buildFlatShapes, flat + "      rings: [{inner: 0, outer: 0.1, sides: 2}]\n",
         "bad.yaml:6: expected a whole number from 3 to 256"},
        {buildFlatShapes, flat, "bad.yaml:4: a shape needs \"polygons\" or \"rings\""},
        {buildCharacterBodies, "bodies:\n  levels: []\n", "bad.yaml:2: no dependency publishes the players' skeleton"},
        {buildCharacterHeads, head + "  eyeSets: {Base: [0.3, 0.1, 1]}\n", "bad.yaml:11: an eye set must be a mapping"},
        {buildCharacterHeads, head + "  eyeSets: {Base: {apart: 0.9, height: 0.1, size: 1}}\n",
         "bad.yaml:11: expected a number from 0.1 to 0.8"},
        {buildMaterialSets, "material_sets:\n  lists:\n    - name: Hair\n      material: {effect: Hair.fx, parameters: {}}\n"
                            "      colours: [[1, 0, 0, 1]]\n",
         "bad.yaml:4: no dependency publishes the effect \"Hair.fx\""},
        {buildMaterialSets, "material_sets:\n  lists:\n    - name: Hair\n      material: {}\n      colours:\n"
                            "        - [1, 0, 0]\n",
         "bad.yaml:6: expected a sequence of 4 numbers"},
        {buildMaterialSets, "material_sets:\n  lists:\n    - name: Hair\n      material: {}\n      colours: []\n",
         "bad.yaml:5: a list needs a colour"},
        {buildColourMaps, "colour_maps: []\n", "bad.yaml:1: expected one or more entries"},
        {buildColourMaps, map + "    width: 0\n    height: 1\n    colours: []\n",
         "bad.yaml:3: expected a whole number from 1 to 1024"},
        {buildColourMaps, grid + "      - [1, 0, 0, 1]\n", "bad.yaml:6: expected 2 colours, one a cell"},
        {buildColourMaps, grid + "      - [1, 0, 0, 1]\n      - [0, 1.5, 0, 1]\n",
         "bad.yaml:7: colour channels lie from 0 to 1"},
        {buildColourMaps, grid + "      - [1, 0, 0, 1]\n      - [0, 1, 0]\n",
         "bad.yaml:7: expected a sequence of 4 numbers"},
        {buildColourMaps, grid + "      - [1, 0, 0, 1]\n      - [0, 1, 0, 1]\n" + entry +
                              "    width: 1\n    height: 1\n    colours: [[0, 0, 1, 1]]\n",
         "bad.yaml:8: the name \"Map\" is taken"},
    };
    for (const auto& c : cases) {
        MediaSource source;
        MediaCluster cluster;
        ASSERT_TRUE(source.parse("bad.yaml", c.text));
        EXPECT_FALSE(c.builder(source, cluster)) << c.text;
        EXPECT_EQ(source.error(), c.error);
    }
}
