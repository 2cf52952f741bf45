// A character's editable parts over his built head: each entry kind changes what its parts own and
// nothing else; meshes a row names but the media lacks are reported and leave the head as it was;
// the eyes take their configuration's nodes and the props their placement nodes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "game/characters/UmpireBase.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/parts/CharacterEditableParts.h"
#include "game/characters/parts/EmoteTable.h"
#include "game/characters/parts/HeadShape.h"
#include "game/characters/tests/FaceFixtures.h"

namespace Vornak::dov::Testing {
namespace {

using Piece = CharacterHead::Piece;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

AppearanceAttribute entry(AppearanceKind kind, int32_t value, const char* meshName = "")
{
    AppearanceAttribute attribute;
    attribute.mKind = kind;
    attribute.mValue = value;
    EXPECT_EQ(attribute.mMeshName.set(meshName), Plinth::PE_OK);
    return attribute;
}

Matrix4 translation(float x, float y, float z) { return Matrix4::identity().setTranslation(Vector3(x, y, z)); }

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, const std::string& what)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual.getElem(column, row), expected.getElem(column, row), 1e-5f)
                << what << " [" << column << "][" << row << "]";
}

// What a head draws: the meshes each level lists, and its shape.
struct Drawn {
    std::vector<std::set<const Plinth::PGeometry::PMesh*>> levels;
    std::vector<float> shape;
    bool operator==(const Drawn&) const = default;
};

class EditableHead : public HeadTest {
protected:
    void SetUp() override
    {
        HeadTest::SetUp();
        for (const char* part : {"Heads_Kellan", "Heads_Mardo2_HairH_Long", "Heads_Mardo2_Hat", "Heads_Kellan_Hat"})
            for (int level = 0; level < 3; ++level)
                mMedia.addMesh(part + std::string("_LOD") + std::to_string(level));
        for (int level = 0; level < 2; ++level)
            mMedia.addMesh("Heads_Mardo2_HairF_Chops_LOD" + std::to_string(level));
        mMedia.addMesh("Heads_CatcherMask_LOD0");
        // Placement and eye nodes under the heads' root and the head's own node, as the media makes them.
        Plinth::PScene::PNode* root = mMedia.addNode("Heads", nullptr, translation(0.0f, 0.0f, 5.0f));
        Plinth::PScene::PNode* head = mMedia.addNode("Mardo2", root, translation(0.0f, 0.0f, 3.0f));
        mMedia.addNode("Mardo2_Hat", head, translation(0.0f, 0.0f, 0.01f));
        mMedia.addNode("Mardo2_Hat_IShort", head, translation(0.0f, 0.0f, 0.02f));
        mMedia.addNode("Mardo2_ICatcherMask", head, translation(0.0f, -0.05f, 0.0f));
        mMedia.addNode("Mardo2_Eyes_Asian_EyeL", head, translation(0.03f, -0.08f, 0.1f));
        mMedia.addNode("Mardo2_Eyes_Asian_EyeR", head, translation(-0.03f, -0.08f, 0.1f));
        rebuild();
    }
    void TearDown() override
    {
        parts().attachHead(nullptr);
        mHead.destroy();
    }

    // A fresh head of the default row, its last entries the row's.
    void rebuild()
    {
        parts().attachHead(nullptr);
        ASSERT_EQ(mHead.create(description(), services()), Plinth::PE_OK);
        parts().attachHead(&mHead);
        for (const AppearanceAttribute& first :
             {entry(AppearanceKind::Body, 1, "body_lean"), entry(AppearanceKind::Head, 0, "Mardo2"),
              entry(AppearanceKind::Hair, 1, "Short"), entry(AppearanceKind::FacialHair, 1, "Goatee")})
            parts().broadcast(first);
    }

    CharacterEditableParts& parts() { return mHost.editableParts(); }

    Drawn drawn() const
    {
        Drawn result;
        for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level) {
            std::set<const Plinth::PGeometry::PMesh*>& meshes = result.levels.emplace_back();
            const Plinth::PLOD::PLODLevel& lodLevel = mHead.lodGroup()->m_levels[level];
            for (uint32_t i = 0; i < lodLevel.m_meshInstances.getCount(); ++i)
                if (lodLevel.m_meshInstances[i])
                    meshes.insert(&lodLevel.m_meshInstances[i]->getMesh());
        }
        const Matrix4 shape = mHead.shape();
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                result.shape.push_back(shape.getElem(column, row));
        return result;
    }
    bool draws(uint32_t level, const std::string& mesh) const { return drawn().levels[level].count(mMedia.mesh(mesh)) == 1; }

    HeadMedia mMedia;
    CharacterHead mHead;
    UmpireBase mHost{0, 1};
};

// Each row starts from a fresh head of Mardo2 with short hair and a goatee on a man's body.
TEST_F(EditableHead, EachKindChangesWhatItsPartsOwnAndNothingElse)
{
    const struct {
        const char* name;
        std::vector<AppearanceAttribute> entries;
        std::function<void(const Drawn& before)> check;
    } rows[] = {
        {"head 2 swaps every level and takes its proportions",
         {entry(AppearanceKind::Head, 2, "Kellan")},
         [&](const Drawn&) {
             for (uint32_t level = 0; level < 3; ++level) {
                 EXPECT_TRUE(draws(level, "Heads_Kellan_LOD" + std::to_string(level))) << level;
                 EXPECT_FALSE(draws(level, "Heads_Mardo2_LOD" + std::to_string(level))) << level;
             }
             expectMatrixNear(mHead.shape(), translation(0.0f, 0.0f, -0.01f) * Matrix4::scale(Vector3(0.81f)), "head 2");
         }},
        {"heads 0 and 9 are not in the shape table",
         {entry(AppearanceKind::Head, 9, "Kellan"), entry(AppearanceKind::Head, 0, "Mardo2")},
         [&](const Drawn&) {
             EXPECT_TRUE(draws(0, "Heads_Mardo2_LOD0"));
             expectMatrixNear(mHead.shape(), Matrix4::identity(), "heads 0 and 9");
         }},
        {"a woman's body takes the female offset and shows the lashes",
         {entry(AppearanceKind::Body, 3, "FBody_Lean"), entry(AppearanceKind::Head, 1, "Mardo2")},
         [&](const Drawn&) {
             expectMatrixNear(mHead.shape(), translation(0.0f, 0.0f, -0.04f) * Matrix4::scale(Vector3(0.85f)), "woman");
             EXPECT_TRUE(mHead.areLashesShown());
             EXPECT_TRUE(parts().eyeball().lashesShown());
         }},
        {"a man's body hides the lashes", {entry(AppearanceKind::Body, 1, "body_lean")},
         [&](const Drawn&) { EXPECT_FALSE(mHead.areLashesShown()); }},
        {"bald hides the hair of every level and keeps its meshes",
         {entry(AppearanceKind::Hair, 9, "Bald")},
         [&](const Drawn&) {
             EXPECT_FALSE(mHead.isHairShown());
             for (uint32_t level = 0; level < 3; ++level) {
                 EXPECT_FALSE(draws(level, "Heads_Mardo2_HairH_Short_LOD" + std::to_string(level))) << level;
                 EXPECT_EQ(&mHead.pieceMesh(Piece::Hair, level)->getMesh(),
                           mMedia.mesh("Heads_Mardo2_HairH_Short_LOD" + std::to_string(level)));
             }
         }},
        {"a style after bald swaps the hair and shows it again",
         {entry(AppearanceKind::Hair, 9, "Bald"), entry(AppearanceKind::Hair, 2, "Long")},
         [&](const Drawn&) {
             for (uint32_t level = 0; level < 3; ++level) {
                 EXPECT_TRUE(draws(level, "Heads_Mardo2_HairH_Long_LOD" + std::to_string(level))) << level;
                 EXPECT_FALSE(draws(level, "Heads_Mardo2_HairH_Short_LOD" + std::to_string(level))) << level;
             }
         }},
        {"facial hair swaps the two nearer levels", {entry(AppearanceKind::FacialHair, 2, "Chops")},
         [&](const Drawn&) {
             EXPECT_TRUE(draws(0, "Heads_Mardo2_HairF_Chops_LOD0"));
             EXPECT_TRUE(draws(1, "Heads_Mardo2_HairF_Chops_LOD1"));
             EXPECT_FALSE(draws(0, "Heads_Mardo2_HairF_Goatee_LOD0"));
             EXPECT_EQ(mHead.facialHairMesh(), mHead.pieceMesh(Piece::FacialHair, 0));
         }},
        {"glove and bat colours and the animation choices change nothing",
         {entry(AppearanceKind::Reserved9, 3), entry(AppearanceKind::Reserved10, 3), entry(AppearanceKind(11), 2),
          entry(AppearanceKind(14), 1), entry(AppearanceKind::UniqueAnim6, 3)},
         [&](const Drawn& before) { EXPECT_EQ(drawn(), before); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rebuild();
        const Drawn before = drawn();
        for (const AppearanceAttribute& change : row.entries)
            parts().broadcast(change);
        row.check(before);
    }
}

// A row naming a mesh the media lacks: reported level by level, the head drawn as it was, and the
// next entry still applies.
TEST_F(EditableHead, AMissingMeshIsReportedAndLeavesTheHeadAsItWas)
{
    const Drawn before = drawn();
    Plinth::Testing::CapturingSink sink;
    parts().broadcast(entry(AppearanceKind::Hair, 7, "Nobody"));
    std::vector<std::string> reports;
    for (const auto& line : sink.m_lines)
        reports.push_back(line.text);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "Failed to create character mesh harvo/media/characters/heads.ags#Heads_Mardo2_HairH_Nobody_LOD0\n");
    EXPECT_EQ(drawn(), before);
    parts().broadcast(entry(AppearanceKind::FacialHair, 2, "Chops"));
    EXPECT_TRUE(draws(0, "Heads_Mardo2_HairF_Chops_LOD0"));
}

// A long edit steps the head back and forth, the editor offering the hair, the facial hair and the
// hat again after each head: every swap lets go of what the replaced meshes ran on, so the head's
// cluster holds as many objects after many steps as after the first two.
TEST_F(EditableHead, HeadStepsLeaveTheHeadsClusterNoFuller)
{
    for (const char* part : {"Heads_Kellan_HairH_Short", "Heads_Kellan_HairF_Goatee"})
        for (int level = 0; level < 3; ++level)
            mMedia.addMesh(part + std::string("_LOD") + std::to_string(level));
    ASSERT_EQ(parts().createHeadProp(HeadPropKind::Hat, nullptr, true, true), Plinth::PE_OK);
    const auto stepHead = [&](bool kellan) {
        parts().broadcast(kellan ? entry(AppearanceKind::Head, 2, "Kellan") : entry(AppearanceKind::Head, 0, "Mardo2"));
        parts().broadcast(entry(AppearanceKind::Hair, 1, "Short"));
        parts().broadcast(entry(AppearanceKind::FacialHair, 1, "Goatee"));
    };
    stepHead(true);
    stepHead(false);
    const auto before = Plinth::Testing::liveCounts(*mHead.cluster());
    for (int step = 0; step < 10; ++step)
        stepHead(step % 2 == 0);
    EXPECT_TRUE(draws(0, "Heads_Mardo2_HairF_Goatee_LOD0"));
    EXPECT_EQ(Plinth::Testing::liveCounts(*mHead.cluster()), before);
}

// 0 "Wide", 1 "Asian", anything else "Base": a set whose nodes the head has moves both eyes onto
// them (the right one mirrored); a missing set is reported and leaves the eyes where they were.
TEST_F(EditableHead, TheEyesTakeTheirConfigurationsNodesOrStayWhereTheyWere)
{
    const Matrix4 head = mHead.headMatrix().getMatrix4();
    const struct {
        int32_t configuration;
        const char* report;
    } rows[] = {
        {1, "Failed to find eye-nodes for Mardo2_Eyes_Wide_Eye%s\n"},
        {3, "Failed to find eye-nodes for Mardo2_Eyes_Base_Eye%s\n"},
        {7, "Failed to find eye-nodes for Mardo2_Eyes_Base_Eye%s\n"},
        {2, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.configuration);
        const Matrix4 leftBefore = mHead.eyeMatrix(0).getMatrix4();
        Plinth::Testing::CapturingSink sink;
        parts().broadcast(entry(AppearanceKind::EyeConfiguration, row.configuration));
        if (row.report) {
            ASSERT_EQ(sink.m_lines.size(), 1u);
            EXPECT_EQ(sink.m_lines[0].text, row.report);
            expectMatrixNear(mHead.eyeMatrix(0).getMatrix4(), leftBefore, "unchanged");
        } else {
            EXPECT_TRUE(sink.m_lines.empty());
            expectMatrixNear(mHead.eyeMatrix(0).getMatrix4(), head * translation(0.03f, -0.08f, 0.1f), "left eye");
            expectMatrixNear(mHead.eyeMatrix(1).getMatrix4(),
                             head * translation(-0.03f, -0.08f, 0.1f) * Matrix4::scale(Vector3(-1.0f, 1.0f, 1.0f)),
                             "right eye");
        }
    }
}

// The cap follows the hair's node (a bald head's plain one), the mask its head's node on its one
// level; a missing node leaves the prop placed as it was, a missing mesh makes no prop, and no head
// no prop at all.
TEST_F(EditableHead, PropsStandOnTheirPlacementNodes)
{
    CharacterEditableParts& block = parts();
    ASSERT_EQ(block.createHeadProp(HeadPropKind::Hat, nullptr, true, true), Plinth::PE_OK);
    ASSERT_EQ(block.createHeadProp(HeadPropKind::CatcherMask, nullptr, false, false), Plinth::PE_OK);
    ASSERT_EQ(block.headProps().size(), 2u);
    CharacterHeadProp& hat = *block.headProps()[0];
    const CharacterHeadProp& mask = *block.headProps()[1];
    const auto placement = [](const CharacterHeadProp& prop) { return prop.mPlacement.toMatrix4(); };
    // Only the node's own place counts: the root and the head's node are left out.
    expectMatrixNear(placement(hat), translation(0.0f, 0.0f, 0.02f), "hat over short hair");
    expectMatrixNear(placement(mask), translation(0.0f, -0.05f, 0.0f), "mask");
    for (uint32_t level = 0; level < kHeadPropLevels; ++level) {
        EXPECT_EQ(&hat.mMeshes[level]->getMesh(), mMedia.mesh("Heads_Mardo2_Hat_LOD" + std::to_string(level)));
        EXPECT_EQ(&mask.mMeshes[level]->getMesh(), mMedia.mesh("Heads_CatcherMask_LOD0"));
    }
    block.followHead();
    expectMatrixNear(hat.mWorld.getMatrix4(), mHead.headMatrix().getMatrix4() * placement(hat), "the hat follows");

    parts().broadcast(entry(AppearanceKind::Hair, 9, "Bald"));
    expectMatrixNear(placement(hat), translation(0.0f, 0.0f, 0.01f), "hat over a bald head");
    // "Mardo2_Hat_ILong" is not published.
    parts().broadcast(entry(AppearanceKind::Hair, 2, "Long"));
    EXPECT_EQ(block.fitHeadProp(HeadPropKind::Hat), Plinth::PE_NOT_FOUND);
    expectMatrixNear(placement(hat), translation(0.0f, 0.0f, 0.01f), "an unplaced hat stays");

    hat.mMirrored = true;
    parts().broadcast(entry(AppearanceKind::Hair, 1, "Short"));
    expectMatrixNear(placement(hat), translation(0.0f, 0.0f, 0.02f) * Matrix4::scale(Vector3(-1.0f, 1.0f, 1.0f)),
                     "a mirrored hat");

    {
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(block.createHeadProp(HeadPropKind::Helm, nullptr, true, true), Plinth::PE_NOT_FOUND);
        EXPECT_EQ(block.headProps().size(), 2u);
        EXPECT_FALSE(sink.m_lines.empty());
    }
    block.attachHead(nullptr);
    EXPECT_TRUE(block.headProps().empty());
    EXPECT_EQ(block.createHeadProp(HeadPropKind::Hat, nullptr, true, true), Plinth::PE_NOT_INITIALISED);
}

// The head colours' last weight: a man's falls as his tint grows, a woman's follows her skin's red,
// both kept within 0 and 1.
TEST(HeadColours, TheLastWeightFollowsTheSexTheTintAndTheSkin)
{
    const struct {
        bool male;
        float tint;
        float skinRed;
        float weight;
    } rows[] = {{true, 0.1f, 0.9f, 0.1f}, {true, 0.3f, 0.9f, 0.0f}, {false, 0.1f, 0.6f, 0.4f}, {false, 0.5f, 1.0f, 1.0f}};
    for (const auto& row : rows) {
        const HeadColours colours = computeHeadColours(row.male, row.tint, row.skinRed);
        EXPECT_NEAR(colours[3].getW(), row.weight, 1e-6f) << row.male << " " << row.tint;
        EXPECT_EQ(colours[3].getX(), 0.51f);
        EXPECT_EQ(colours[1].getW(), 1.0f);
    }
}

// The first disposition builds the expression rows, disposition by disposition; a second finds
// them built.
TEST_F(EditableHead, TheExpressionTableIsBuiltOnce)
{
    for (int32_t disposition : {3, 6}) {
        parts().broadcast(entry(AppearanceKind::Disposition, disposition));
        EXPECT_EQ(mHost.getEmoteType(), uint32_t(disposition - 1));
        const EmoteTable& table = EmoteTable::instance();
        ASSERT_EQ(table.rowCount(), EmoteTable::kRowCapacity);
        const EmoteRow& row = table.row(2 * 5 + 3);
        EXPECT_EQ(std::vector<int32_t>({row.mDisposition, row.mSituation, row.mFirst, row.mSecond}),
                  std::vector<int32_t>({2, 3, 7008, 7009}));
        EXPECT_EQ(table.row(34).mFirst, 7010);
    }
}

} // namespace
} // namespace Vornak::dov::Testing
