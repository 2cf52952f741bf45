// A character's head from his record: built on his skeleton once his tree is bound, his face while
// he keeps it, and gone with him; a head that cannot be built is reported and he plays on without it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/characters/UmpireBase.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/tests/CharacterTreeFixtures.h"
#include "game/characters/tests/FaceFixtures.h"
#include "game/characters/tests/TemplateAppearance.h"
#include "game/season/CharacterAppearance.h"

namespace Vornak::dov::Testing {
namespace {

// The head's parts the record names.
HeadModel modelOf(const CharacterAppearance& appearance)
{
    return {attributeText(appearance.getEntry(AppearanceKind::Head).mMeshName),
            attributeText(appearance.getEntry(AppearanceKind::Hair).mMeshName),
            attributeText(appearance.getEntry(AppearanceKind::FacialHair).mMeshName)};
}

// A character whose tree is made, as the character makes it, from the set and skeleton published
// under the character's names.
class CharacterWithHead : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        Plinth::PAnimation::Testing::prepareNetworkPools();
        ASSERT_EQ(mScheduler.allocateEvaluationBuffer(), Plinth::PE_OK);
        ASSERT_EQ(mSkeleton.mesh.m_matrixParents.resize(3), Plinth::PE_OK);
        for (uint32_t joint = 0; joint < 3; ++joint)
            mSkeleton.mesh.m_matrixParents[joint] = joint == 0 ? -1 : 0;
        publish(kPlayerAnimationSetName, mClips.set);
        publish(kPlayerSkeletonName, &mSkeleton.mesh);
        mCharacter.setAnimationServices(&mFactory, &mScheduler);
        mCharacter.loadResources();
        ASSERT_NE(mCharacter.getSkeleton(), nullptr);
    }
    void TearDown() override
    {
        mCharacter.release();
        TreeTest::TearDown();
        mMedia.deleteAllInstances();
    }

    template <class Asset>
    void publish(std::string_view name, Asset* asset)
    {
        ASSERT_NE(Plinth::PAssetReference::create(std::string(name).c_str(), asset,
                                                  Plinth::getClassDescriptorFor<Asset>(), mMedia),
                  nullptr);
    }

    Plinth::PCluster mMedia;
    ClipSet mClips{mMedia, catalogueClipNames()};
    Skeleton mSkeleton{"Male1_Pelvis", "Male1_Head", "Male1_RThigh"};
    Animation::StateMachineScheduler mScheduler;
    UmpireBase mCharacter{0, 1};
};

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
        CharacterHead* head = mCharacter.buildHead(row.appearance);
        ASSERT_NE(head, nullptr) << row.row;
        EXPECT_TRUE(sink.m_lines.empty()) << row.row;
        EXPECT_EQ(mCharacter.getHead(), head);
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
        mCharacter.setEmoteType(0);
        mCharacter.applyEmote();
        EXPECT_TRUE(head->expressions()->isInAnimationState(FaceId::kFocused)) << row.row;
    }
    mCharacter.release();
    EXPECT_EQ(mCharacter.getHead(), nullptr);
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
        EXPECT_EQ(mCharacter.buildHead(appearance), nullptr) << missing;
        EXPECT_EQ(mCharacter.getHead(), nullptr) << missing;
        ASSERT_EQ(sink.m_lines.size(), 1u) << missing;
        EXPECT_EQ(sink.m_lines[0].text, "Harvo Character initalization error: Failed to create head\n");
        EXPECT_EQ(getGlobalRandomState().mCounter, 40u) << missing;
        EXPECT_NE(mCharacter.getSkeleton(), nullptr) << missing;
        EXPECT_NE(mCharacter.getBlendTree(), nullptr) << missing;
    }
    // A head built after a failed one still comes whole.
    HeadMedia media({}, model);
    EXPECT_NE(mCharacter.buildHead(appearance), nullptr);
}

} // namespace
} // namespace Vornak::dov::Testing
