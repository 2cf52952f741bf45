// A character's head from his record: built on his skeleton once his tree is bound, his face while
// he keeps it, and gone with him; a head that cannot be built is reported and he plays on without it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/tests/FaceFixtures.h"
#include "game/characters/tests/TemplateAppearance.h"
#include "game/characters/testsupport/UmpireOnPublishedTree.h"
#include "game/season/appearance/CharacterAppearance.h"

namespace Vornak::dov::Testing {
namespace {

// The head's parts the record names.
HeadModel modelOf(const CharacterAppearance& appearance)
{
    return {attributeText(appearance.getEntry(AppearanceKind::Head).mMeshName),
            attributeText(appearance.getEntry(AppearanceKind::Hair).mMeshName),
            attributeText(appearance.getEntry(AppearanceKind::FacialHair).mMeshName)};
}

using CharacterWithHead = UmpireOnPublishedTree;

// Template rows of umpires and players: each head wears its row's model, hair and facial hair on
// all three levels, becomes the face, and leaves the shared counter where it stood.
TEST_F(CharacterWithHead, ATemplateRowsHeadHasItsMeshesOnEveryLevelAndDrawsNothing)
{
    const struct {
        const char* row;
        CharacterAppearance appearance;
    } rows[] = {
        {"umpire 1", templateAppearance(umpireAppearanceQuery(1))},
        {"team 1 player 1", templateAppearance(1, 1)},
        {"team 7 player 120", templateAppearance(7, 120)},
    };
    for (const auto& row : rows) {
        const HeadModel model = modelOf(row.appearance);
        ASSERT_FALSE(model.head.empty()) << row.row;
        HeadMedia media({}, model);
        resetGlobalRandomState(40);
        Plinth::Testing::CapturingSink sink;
        CharacterHead* head = mUmpire.buildHead(row.appearance);
        ASSERT_NE(head, nullptr) << row.row;
        EXPECT_TRUE(sink.m_lines.empty()) << row.row;
        EXPECT_EQ(mUmpire.getHead(), head);
        EXPECT_EQ(getGlobalRandomState().mCounter, 40u) << row.row;
        EXPECT_FLOAT_EQ(head->variation(0), 0.1f * counterFloat01(41)) << row.row;
        for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level) {
            const std::string lod = "_LOD" + std::to_string(level);
            std::set<const Plinth::PGeometry::PMesh*> meshes;
            const Plinth::PLOD::PLODLevel& lodLevel = head->lodGroup()->m_levels[level];
            for (uint32_t i = 0; i < lodLevel.m_meshInstances.getCount(); ++i)
                meshes.insert(&lodLevel.m_meshInstances[i]->getMesh());
            for (const std::string& part : {"Heads_" + model.head, "Heads_" + model.head + "_HairH_" + model.hair,
                                            std::string("Eye")})
                EXPECT_EQ(meshes.count(media.mesh(part + lod)), 1u) << row.row << " " << part << lod;
        }
        // The face plays on the head the character shows.
        mUmpire.setEmoteType(0);
        mUmpire.applyEmote();
        EXPECT_TRUE(head->expressions()->isInAnimationState(FaceId::kFocused)) << row.row;
    }
    mUmpire.release();
    EXPECT_EQ(mUmpire.getHead(), nullptr);
}

// What a view standing inside the head's box draws of each level once it has chosen.
std::vector<uint32_t> drawnHeadMeshes(CharacterHead& head)
{
    Plinth::PLOD::PLODGroup& group = *head.lodGroup();
    Plinth::PWorldMatrix eye;
    eye.m_matrix.setTranslation((group.m_minBounds + group.m_maxBounds) * 0.5f);
    Plinth::PCamera view;
    view.m_localToWorldMatrix = &eye;
    EXPECT_EQ(group.update(view, 0.1f, 0), Plinth::PE_OK);
    std::vector<uint32_t> drawn;
    for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level) {
        const Plinth::PLOD::PLODLevel& lodLevel = group.m_levels[level];
        uint32_t count = 0;
        for (uint32_t i = 0; i < lodLevel.m_meshInstances.getCount(); ++i) {
            const Plinth::PRendering::PMeshInstance* mesh = lodLevel.m_meshInstances[i];
            count += mesh && mesh->getBounds() && mesh->getBounds()->m_meshInstance == mesh;
        }
        drawn.push_back(count);
    }
    return drawn;
}

// The head hides and shows with the character, also through the views' choice of level; a head
// built while he is hidden is hidden, and one built again takes the old one's place among his meshes.
TEST_F(CharacterWithHead, TheHeadIsShownAndHiddenWithTheCharacter)
{
    const CharacterAppearance appearance = templateAppearance(1, 1);
    HeadMedia media({}, modelOf(appearance));
    ASSERT_NE(mUmpire.buildHead(appearance), nullptr);
    const std::vector<uint32_t> shown = drawnHeadMeshes(*mUmpire.getHead());
    ASSERT_GT(shown[0], 0u);
    EXPECT_EQ(shown[2], 0u);
    const std::vector<uint32_t> hidden(CharacterHead::kLevelCount, 0u);
    mUmpire.setVisible(false, false);
    EXPECT_EQ(drawnHeadMeshes(*mUmpire.getHead()), hidden);
    CharacterHead* again = mUmpire.buildHead(appearance);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(mUmpire.getMeshGroupCount(), 1u);
    EXPECT_EQ(drawnHeadMeshes(*again), hidden);
    mUmpire.setVisible(true, false);
    EXPECT_EQ(drawnHeadMeshes(*again), shown);
}

// A missing mesh or face set is reported; the character keeps his skeleton and tree, has no head
// and no face, and has drawn nothing from the shared counter.
TEST_F(CharacterWithHead, AHeadThatCannotBeBuiltIsReportedAndTheCharacterPlaysOnWithoutIt)
{
    const CharacterAppearance appearance = templateAppearance(1, 1);
    const HeadModel model = modelOf(appearance);
    for (const std::string& missing : {"Heads_" + model.head + "_LOD1", std::string("Mardo2_animSet")}) {
        HeadMedia media({missing}, model);
        resetGlobalRandomState(40);
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(mUmpire.buildHead(appearance), nullptr) << missing;
        EXPECT_EQ(mUmpire.getHead(), nullptr) << missing;
        ASSERT_EQ(sink.m_lines.size(), 1u) << missing;
        EXPECT_EQ(sink.m_lines[0].text, "Harvo Character initalization error: Failed to create head\n");
        EXPECT_EQ(getGlobalRandomState().mCounter, 40u) << missing;
        EXPECT_NE(mUmpire.getSkeleton(), nullptr) << missing;
        EXPECT_NE(mUmpire.getBlendTree(), nullptr) << missing;
    }
    // A head built after a failed one still comes whole.
    HeadMedia media({}, model);
    EXPECT_NE(mUmpire.buildHead(appearance), nullptr);
}

} // namespace
} // namespace Vornak::dov::Testing
