// A character's head and face from fixed counters: the head's parts by level, what a head that
// cannot be built leaves (nothing) and answers, the face tree driving the morph weights and the
// eyelid, the eye shapes, and the expression table with its effects, played through the world's
// effect manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "base/MathConstants.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/appearance/EyeLashUpdater.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/face/EffectTriple.h"
#include "game/characters/face/FaceEffects.h"
#include "game/characters/face/FaceExpression.h"
#include "game/characters/tests/FaceFixtures.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"
#include "game/graphics/vfx/VfxTemplate.h"

namespace Vornak::dov::Testing {
namespace {

using namespace FaceId;
using Plinth::PE_OK;
using Vectormath::Scalar::Aos::Matrix4;

// The first counter from which the next draw falls below one half (`low`) or not.
uint32_t counterDrawing(bool low)
{
    // The draw advances the counter before it reads, so the search tests counter + 1 and returns
    // the counter to reset to. If counterFloat01(1) is 0.7 and counterFloat01(2) is 0.3, a low
    // draw is asked for with 1 and a high one with 0. Each side gives the smallest counter that
    // serves, so a test that resets to it gets the same branch on every run.
    uint32_t counter = 0;
    while ((counterFloat01(counter + 1) < 0.5f) != low)
        ++counter;
    return counter;
}

// The published names of the level's meshes, in the level's order.
std::vector<std::string> levelMeshes(const CharacterHead& head, const HeadMedia& media, uint32_t level)
{
    // Meshes are matched by address, so this proves that an instance draws the published asset
    // itself and not a copy. A mesh used by two instances is named twice, as both eyes of a level
    // are. An instance whose mesh has no published name adds nothing and shows up as a list that
    // is too short.
    std::vector<std::string> names;
    const Plinth::PLOD::PLODLevel& lod = head.lodGroup()->m_levels[level];
    for (uint32_t i = 0; i < lod.m_meshInstances.getCount(); ++i) {
        for (const std::string& name : headMeshNames()) {
            if (media.mesh(name) == &lod.m_meshInstances[i]->getMesh())
                names.push_back(name);
        }
    }
    return names;
}

// Compares the whole ordered list of meshes in each level, so a part that is added, dropped or
// moved fails. The parts thin out with distance: the lashes are in level 0 alone, and the facial
// hair stops after level 1.
TEST_F(HeadTest, EachLevelHoldsItsPartsWithinItsScreenRange)
{
    // Declared ahead of the heads so that it is destroyed after them, since their mesh instances
    // refer to the meshes it publishes.
    HeadMedia media;
    struct Case {
        const char* hair;
        const char* facialHair;
        std::vector<std::vector<std::string>> levels;
    };
    const Case cases[] = {
        {"Short", "Goatee",
         {{"Heads_Mardo2_LOD0", "Heads_Mardo2_HairF_Goatee_LOD0", "Heads_Mardo2_HairH_Short_LOD0", "Eye_LOD0",
           "Eye_LOD0", "EyeLash_LOD0", "EyeLash_LOD0"},
          {"Heads_Mardo2_LOD1", "Heads_Mardo2_HairF_Goatee_LOD1", "Heads_Mardo2_HairH_Short_LOD1", "Eye_LOD1",
           "Eye_LOD1"},
          {"Heads_Mardo2_LOD2", "Heads_Mardo2_HairH_Short_LOD2", "Eye_LOD2", "Eye_LOD2"}}},
        // A bald head wears the stand-in hair; no facial hair is none.
        {"Bald", "",
         {{"Heads_Mardo2_LOD0", "Heads_Mardo2_HairH_Pop_LOD0", "Eye_LOD0", "Eye_LOD0", "EyeLash_LOD0", "EyeLash_LOD0"},
          {"Heads_Mardo2_LOD1", "Heads_Mardo2_HairH_Pop_LOD1", "Eye_LOD1", "Eye_LOD1"},
          {"Heads_Mardo2_LOD2", "Heads_Mardo2_HairH_Pop_LOD2", "Eye_LOD2", "Eye_LOD2"}}},
    };
    for (const Case& c : cases) {
        CharacterHead head;
        ASSERT_EQ(head.create(description(c.hair, c.facialHair), services()), PE_OK) << c.hair;
        for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level)
            EXPECT_EQ(levelMeshes(head, media, level), c.levels[level]) << c.hair << " level " << level;
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address. An empty facial hair name has to build a head with a null facial
        // hair mesh and still answer PE_OK.
        EXPECT_EQ(head.facialHairMesh() != nullptr, std::string_view(c.facialHair) != "");
    }

    CharacterHead head;
    ASSERT_EQ(head.create(description(), services()), PE_OK);
    // The ranges join without a gap: each level's minimum is the next level's maximum, down to 0
    // for the last. A screen size of 0.001 therefore falls in level 1, between 0.0004 and 0.0015.
    // When one bound changes, its neighbour has to change with it.
    const float ranges[3][2] = {{0.0015f, 1.0f}, {0.0004f, 0.0015f}, {0.0f, 0.0004f}};
    for (uint32_t level = 0; level < 3; ++level) {
        EXPECT_FLOAT_EQ(head.lodGroup()->m_levels[level].m_minimumThreshold, ranges[level][0]);
        EXPECT_FLOAT_EQ(head.lodGroup()->m_levels[level].m_maximumThreshold, ranges[level][1]);
    }
    EXPECT_FLOAT_EQ(head.lodGroup()->m_blendRange, 0.2f);
}

// Takes away one asset at a time from different stages of the build. Wherever the build stops, the
// head must hold neither a cluster nor a level group, and the two variation draws must have been
// taken all the same, so that whatever draws next gets the same numbers as after a successful
// build.
TEST_F(HeadTest, AHeadThatCannotBeBuiltIsFreedWholeAndHasDrawnAsABuiltOne)
{
    struct Case {
        const char* missing;
        Plinth::PResult result;
    };
    // One asset for each kind of part: hair, facial hair, eye, lash and the face's animation set.
    // The hair is refused at level 1 and the eye at level 2, so these failures come when nearer
    // levels have all their assets.
    const Case cases[] = {
        {"Heads_Mardo2_HairH_Short_LOD1", Plinth::PE_NOT_FOUND},
        {"Heads_Mardo2_HairF_Goatee_LOD0", Plinth::PE_NOT_FOUND},
        {"Eye_LOD2", Plinth::PE_NOT_FOUND},
        {"EyeLash_LOD0", Plinth::PE_NOT_FOUND},
        // The face set is looked up, never read through a null.
        {"Mardo2_animSet", Plinth::PE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Publishes the usual assets except the one named here.
        HeadMedia media({c.missing});
        resetGlobalRandomState(40);
        CharacterHead head;
        EXPECT_EQ(head.create(description(), services()), c.result) << c.missing;
        EXPECT_FALSE(head.isBuilt()) << c.missing;
        EXPECT_EQ(head.cluster(), nullptr) << c.missing;
        EXPECT_EQ(head.lodGroup(), nullptr) << c.missing;
        // Two draws move the counter from 40 to 42. The first, read at 41, is scaled to 0.1 for
        // variation 0, and the second, read at 42, to 0.5 for variation 1. Swapping the draws or
        // leaving one out after a failure changes these values.
        EXPECT_EQ(getGlobalRandomState().mCounter, 42u) << c.missing;
        EXPECT_FLOAT_EQ(head.variation(0), 0.1f * counterFloat01(41));
        EXPECT_FLOAT_EQ(head.variation(1), 0.5f * counterFloat01(42));
    }

    HeadMedia media;
    // A skeleton with a pelvis and no head bone: every asset is published here, so PE_NOT_FOUND
    // can come from the bone alone.
    Skeleton headless{"Male1_Pelvis"};
    HeadServices noHeadBone = services();
    noHeadBone.mSkeleton = headless.instance.get();
    CharacterHead head;
    EXPECT_EQ(head.create(description(), noHeadBone), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(head.cluster(), nullptr);
    // Empty services answer with a different code from an asset that is not found, so a caller can
    // tell a setup error from a content error.
    EXPECT_EQ(head.create(description(), HeadServices{}), Plinth::PE_NOT_INITIALISED);
    // The same object has failed twice by now. That it still builds shows that a failed create
    // leaves nothing behind that blocks the next one.
    ASSERT_EQ(head.create(description(), services()), PE_OK);
    EXPECT_TRUE(head.isBuilt());
}

TEST_F(HeadTest, TheFaceTreeDrivesThisHeadsMorphWeightsAndTheEyelid)
{
    HeadMedia media;
    CharacterHead head;
    CharacterHead other;
    ASSERT_EQ(head.create(description(), services()), PE_OK);
    // The lash updater is optional: a head without one must still build. It also keeps the second
    // head from writing to mLashes, which then records the first head's eyelid alone.
    HeadServices withoutLashes = services();
    withoutLashes.mEyeLashUpdater = nullptr;
    ASSERT_EQ(other.create(description(), withoutLashes), PE_OK);
    // The beard moves with the face.
    ASSERT_NE(head.morphNetwork(), nullptr);
    ASSERT_NE(head.facialHairMorphNetwork(), nullptr);
    // Both networks hold the address of one weights object, so a weight written once moves the
    // face and the beard together. A copy for the beard would leave it behind when the face moves.
    EXPECT_EQ(head.morphNetwork()->getModifierUserData(0), head.morphWeights());
    EXPECT_EQ(head.facialHairMorphNetwork()->getModifierUserData(0), head.morphWeights());
    ASSERT_EQ(head.morphWeights()->m_weights.getCount(), 4u);
    // Two heads built from one description must not share weights, or an expression on one would
    // show on the other.
    EXPECT_NE(head.morphWeights(), other.morphWeights());

    const auto weight = [](const CharacterHead& h, uint32_t index) { return h.morphWeights()->m_weights[index]; };
    for (const FaceClip& clip : faceClips()) {
        if (clip.parentId != kExpressions)
            continue;
        // With false the change is a cut, so a single step is enough for the state to be active
        // and its weight and eyelid to be at their full values. With a crossfade they would still
        // be blending.
        head.setExpression(clip.userId, false);
        step(head);
        EXPECT_TRUE(head.expressions()->isInAnimationState(clip.userId)) << clip.name;
        EXPECT_FLOAT_EQ(weight(head, kExpressionWeight), clipWeight(clip)) << clip.name;
        EXPECT_FLOAT_EQ(mLashes.mValue.getX(), clipEyelid(clip)) << clip.name;
        // The eye shape plays beside the expression.
        EXPECT_FLOAT_EQ(weight(head, kEyeShapeWeight), clipWeight(faceClips()[17])) << clip.name;
    }

    // A crossfade is under way for 0.2 s.
    head.setExpression(kHappy, true);
    // After 0.1 s the fade is half done and the state does not count as reached; the second step
    // brings the total to 0.25 s, past the 0.2 s. The sum is kept clear of the exact end so that
    // rounding cannot decide the result.
    step(head, 0.1f);
    EXPECT_FALSE(head.expressions()->isInAnimationState(kHappy));
    step(head, 0.15f);
    EXPECT_TRUE(head.expressions()->isInAnimationState(kHappy));
}

// Every head and facial-hair mesh of a head draws through its morph network on that head's own
// weights, the nearest through the head's morph networks; the other meshes draw as stored.
TEST_F(HeadTest, EveryMorphedMeshRunsOnItsOwnHeadsWeights)
{
    // Morphs are run for two heads that differ in one weight. Reading the result of each mesh, and
    // not just its wiring, shows that the farther levels use their own head's weights too.
    HeadMedia media;
    CharacterHead head;
    CharacterHead other;
    ASSERT_EQ(head.create(description(), services()), PE_OK);
    ASSERT_EQ(other.create(description(), services()), PE_OK);
    // Target 2 wholly on this head; the other keeps the rest shape.
    head.morphWeights()->m_weights[2] = 1.0f;
    for (const CharacterHead* built : {&head, &other}) {
        // The vertex values every morphed mesh should write: those of target 2 for the first head,
        // those of index 0, the rest shape, for the other.
        const std::vector<float> expected = morphSource(built == &head ? 2 : 0);
        uint32_t morphed = 0;
        for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level) {
            const Plinth::PLOD::PLODLevel& lod = built->lodGroup()->m_levels[level];
            for (uint32_t i = 0; i < lod.m_meshInstances.getCount(); ++i) {
                Plinth::PRendering::PMeshInstance& mesh = *lod.m_meshInstances[i];
                std::string name;
                for (const std::string& candidate : headMeshNames())
                    if (media.mesh(candidate) == &mesh.getMesh())
                        name = candidate;
                // Hair, eyes and lashes must have no dynamic mesh at all. Skipping them without
                // this check would hide a network attached to the wrong part.
                if (!isMorphedMesh(name)) {
                    EXPECT_EQ(mesh.m_dynamicMeshInstance, nullptr) << name;
                    continue;
                }
                ++morphed;
                const std::vector<std::vector<float>> written = Plinth::PDynamicGeometry::Testing::runDrivenSegment(mesh);
                ASSERT_EQ(written.size(), 1u) << name;
                EXPECT_EQ(written[0], expected) << name;
            }
        }
        // Three heads and two beards.
        EXPECT_EQ(morphed, 5u);
    }
    // The cast relies on both meshes carrying a modifier network instance as their dynamic mesh.
    // Comparing addresses shows that morphNetwork and facialHairMorphNetwork answer the networks
    // that really draw level 0.
    for (const auto& [mesh, network] : {std::pair{head.headMesh(), head.morphNetwork()},
                                        std::pair{head.facialHairMesh(), head.facialHairMorphNetwork()}})
        EXPECT_EQ(static_cast<const Plinth::PRendering::PModifierNetworkDynamicMeshInstance*>(mesh->m_dynamicMeshInstance)
                      ->m_modifierNetworkInstances[0],
                  network);
}

// The face's eyelid turns the lashes: shut (0) to 0.1 + pi/4, open (100) to 0.1, the second lash
// the first's mirror; the lashes follow the head.
TEST_F(HeadTest, TheEyelidTurnsTheLashesOnTheHead)
{
    HeadMedia media;
    CharacterHead head;
    EyeLashUpdater updater;
    HeadServices withUpdater = services();
    withUpdater.mEyeLashUpdater = &updater;
    ASSERT_EQ(head.create(description(), withUpdater), PE_OK);
    // The updater writes through these pointers into the head's own turn matrices, so they have to
    // be set before the first step that moves the eyelid.
    updater.setJoints(&head.eyeLashTurn(0), &head.eyeLashTurn(1));
    const struct {
        int32_t expression;
        float angle;
    } cases[] = {{kUnconscious, 0.1f + MathConstants<float>::quarterPi}, {kShocked, 0.1f}};
    for (const auto& c : cases) {
        head.setExpression(c.expression, false);
        step(head);
        head.update();
        const Matrix4 first = head.eyeLashTurn(0).toMatrix4();
        const Matrix4 second = head.eyeLashTurn(1).toMatrix4();
        // Column 1 of a turn about x by angle a is (0, cos a, sin a), so the arc tangent of its z
        // over its y gives the angle back. The mirror changes the sign of x alone and leaves this
        // column as it is, which is why both lashes are held to the same angle.
        EXPECT_NEAR(std::atan2(first.getElem(1, 2), first.getElem(1, 1)), c.angle, 1e-5f) << c.expression;
        EXPECT_NEAR(std::atan2(second.getElem(1, 2), second.getElem(1, 1)), c.angle, 1e-5f) << c.expression;
        // The x axis tells the lashes apart: 1 for the first and -1 for its mirror. The angles
        // alone would also pass for two equal lashes.
        EXPECT_FLOAT_EQ(first.getElem(0, 0), 1.0f);
        EXPECT_FLOAT_EQ(second.getElem(0, 0), -1.0f);
        const Matrix4 placed = head.eyeLashMatrix(0).getMatrix4();
        // The turn stands on the right, so it acts in the head's own frame before the head places
        // it. Only rows 0 to 2 are compared, as the last row of a placement is constant.
        const Matrix4 expected = head.headMatrix().getMatrix4() * first;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(placed.getElem(column, row), expected.getElem(column, row), 1e-5f);
        }
    }
}

// A head's shape scales it in its own frame and drops it straight down the head bone: the turn
// that stands the meshes upright does not carry the drop sideways.
TEST_F(HeadTest, TheShapesDropLowersTheHeadAlongTheBoneOnly)
{
    HeadMedia media;
    CharacterHead head;
    ASSERT_EQ(head.create(description(), services()), PE_OK);
    // Taken before any shape is set, so it is just the bone's placement times the upright turn.
    // Multiplying by the inverse of that turn recovers the bone, which the test cannot read
    // directly.
    const Matrix4 upright = head.headMatrix().getMatrix4();
    const Matrix4 turn = Matrix4::rotationY(MathConstants<float>::quarterPi) * Matrix4::rotationZ(MathConstants<float>::pi);
    const Matrix4 bone = upright * inverse(turn);
    // The second drop is set on a head that already carries the first. Its expected matrix
    // contains -0.04 alone, so a shape has to replace the earlier one; adding them up would lower
    // the head by 0.05.
    for (const float drop : {-0.01f, -0.04f}) {
        SCOPED_TRACE(drop);
        const Matrix4 scale = Matrix4::scale(Vectormath::Scalar::Aos::Vector3(0.8f));
        const Matrix4 lowered = Matrix4::identity().setTranslation(Vectormath::Scalar::Aos::Vector3(0.0f, 0.0f, drop));
        head.setShape(lowered * scale);
        // The shape is split around the turn: the drop stands before it and the scale after it.
        // With the whole shape after the turn, the drop would run along the turned z axis, which
        // is (0.707, 0, 0.707) in the bone's frame, and -0.04 would move the head about 0.028
        // sideways and only 0.028 down.
        const Matrix4 expected = bone * lowered * turn * scale;
        // Read straight after setShape without a step or an update, so the new shape has to reach
        // the matrix at once.
        const Matrix4 placed = head.headMatrix().getMatrix4();
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(placed.getElem(column, row), expected.getElem(column, row), 1e-5f) << column << row;
        }
    }
}

// Configurations 0 and 1 select the eye shape of the same index. Any other value tried here leaves
// the eye shapes with no active state, and the head is still built.
TEST_F(HeadTest, TheEyeConfigurationChoosesTheEyeShape)
{
    HeadMedia media;
    const struct {
        int32_t configuration;
        int32_t state;
    } cases[] = {{0, 0}, {1, 1}, {2, Animation::BTFSMNode::kNoState}, {-1, Animation::BTFSMNode::kNoState}};
    for (const auto& c : cases) {
        CharacterHead head;
        ASSERT_EQ(head.create(description("Short", "Goatee", c.configuration), services()), PE_OK);
        EXPECT_EQ(head.eyeShapes()->mActiveStateIndex, c.state) << c.configuration;
    }
    // Both helpers answer one less than they are given. A configuration of 2 has no eye shape when
    // passed to create directly, while the index made from it, 1, has one.
    EXPECT_EQ(eyeConfigurationIndex(2), 1);
    EXPECT_EQ(dispositionIndex(7), 6);
}

// The effects the face asked for and gave back.
class RecordingEffects : public EffectManager {
public:
    struct Spawn {
        std::string asset;
        // Compared by address: an effect must be tied to the head's own matrix, and another matrix
        // with equal values does not pass.
        Plinth::PWorldMatrix* at;
        bool operator==(const Spawn&) const = default;
    };
    RecordingEffects() { install(this); }
    ~RecordingEffects() { install(nullptr); }
    EffectInstance* spawn(std::string_view asset, Plinth::PWorldMatrix& attachment) override
    {
        mSpawned.push_back({std::string(asset), &attachment});
        // The handle is the number of spawns so far, 1 for the first, so it is never null and
        // release can turn it back into a number. It points at nothing and must not be
        // dereferenced.
        return reinterpret_cast<EffectInstance*>(mSpawned.size());
    }
    void release(EffectInstance& effect) override { mReleased.push_back(reinterpret_cast<size_t>(&effect)); }

    std::vector<Spawn> mSpawned;
    std::vector<size_t> mReleased;
};

TEST(FaceExpressions, EachDispositionAndMoodChoosesByTheDrawAndBringsItsEffect)
{
    enum class Effect { None, Tears, Rage, Sweat };
    struct Case {
        int32_t disposition;
        int32_t mood;
        bool low;
        int32_t expression;
        Effect effect;
    };
    // Moods 0 to 4 for dispositions 0 to 6 make the 35 entries, and low says which half the draw
    // falls in. Each index needs its own range check: with five moods to a disposition,
    // disposition 2 at mood -1 would come to 2 * 5 - 1 = 9, which is inside the table but belongs
    // to disposition 1.
    const Case cases[] = {
        {5, 4, true, kChewGum, Effect::None},
        {5, 4, false, kChewGum, Effect::None},
        {0, 4, true, kFurious, Effect::Rage},
        {0, 4, false, kDejected, Effect::None},
        {3, 2, true, kFurious, Effect::Rage},
        {3, 2, false, kTough, Effect::Sweat},
        {1, 2, false, kFocused, Effect::Sweat},
        {4, 4, false, kCrying, Effect::Tears},
        {4, 0, true, kSnarl, Effect::None},
        {2, 3, true, kSmug, Effect::None},
        {6, 1, false, kNervous, Effect::None},
        // Outside the table each reads as 0, never past its 35 entries.
        {7, 0, true, kFocused, Effect::None},
        {6, 5, true, kNervous, Effect::None},
        {-1, 3, true, kEcstatic, Effect::None},
        {2, -1, false, kSleepy, Effect::None},
        {9, 9, false, kFocused, Effect::None},
    };
    for (const Case& c : cases) {
        RecordingEffects effects;
        // Not built: the matrices and the effect slots exist in a bare head, so the table and its
        // effects can be tested without any assets.
        CharacterHead head;
        FaceRecord face{&head, c.disposition, c.mood};
        resetGlobalRandomState(counterDrawing(c.low));
        const uint32_t before = getGlobalRandomState().mCounter;
        EXPECT_EQ(applyFaceExpression(face, false), c.expression) << c.disposition << ", " << c.mood;
        // Exactly one draw for each call, even for rows such as disposition 5 at mood 4 where both
        // halves give the same expression. Skipping it there would shift every later random
        // number.
        EXPECT_EQ(getGlobalRandomState().mCounter, before + 1);
        // Left empty for Effect::None, so an effect that should not appear fails as surely as one
        // that does not come. Tears are expected on eye 0 first and then on eye 1.
        std::vector<RecordingEffects::Spawn> expected;
        if (c.effect == Effect::Tears)
            expected = {{"Emote_Tears_Eye", &head.eyeMatrix(0)}, {"Emote_Tears_Eye", &head.eyeMatrix(1)}};
        if (c.effect == Effect::Rage)
            expected = {{"Emote_Rage", &head.headMatrix()}};
        if (c.effect == Effect::Sweat)
            expected = {{"Emote_Sweat", &head.headMatrix()}};
        EXPECT_EQ(effects.mSpawned, expected) << c.disposition << ", " << c.mood;
    }
}

// Follows the effect slots through a run of moods. Spawn handles count up from 1, so the numbers
// in mReleased tell exactly which effect was given back and in which order.
TEST(FaceExpressions, AnEffectReplacesTheEarlierOnesWhichOtherExpressionsKeep)
{
    RecordingEffects effects;
    CharacterHead head;
    FaceRecord face{&head, 4, Mood::kFailure};
    resetGlobalRandomState(counterDrawing(false));
    setMood(face, Mood::kFailure, true);
    EXPECT_EQ(head.effects().slot(EffectTriple::kLeftEye), reinterpret_cast<EffectInstance*>(1));
    EXPECT_EQ(head.effects().slot(EffectTriple::kRightEye), reinterpret_cast<EffectInstance*>(2));
    // Disposition 4 at mood 3 is always smug: the tears stay.
    setMood(face, Mood::kSuccess, false);
    EXPECT_TRUE(effects.mReleased.empty());
    // Disposition 0 with a low draw is furious, whose rage goes to the general slot. The tears sit
    // in the two eye slots, so all the slots have to be cleared for a new effect, not just the one
    // it will fill.
    face.mDisposition = 0;
    resetGlobalRandomState(counterDrawing(true));
    EXPECT_EQ(setMood(face, Mood::kFailure, false), kFurious);
    EXPECT_EQ(effects.mReleased, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(head.effects().slot(EffectTriple::kGeneral), reinterpret_cast<EffectInstance*>(3));
    EXPECT_EQ(face.mMood, Mood::kFailure);

    // Leaving play gives back the rage as well and empties its slot. The recorded list grows to 1,
    // 2, 3, which also shows that the tears are not released a second time.
    resetFace(face);
    EXPECT_EQ(face.mMood, Mood::kIdle);
    EXPECT_EQ(effects.mReleased, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(head.effects().slot(EffectTriple::kGeneral), nullptr);
}

TEST(FaceExpressions, PressureShowsAboveItsThreshold)
{
    // The two values lie on either side of the threshold and keep it between them: 0.65 is still
    // neutral and 0.66 is under pressure.
    EXPECT_EQ(pressureMood(0.65f), Mood::kNeutral);
    EXPECT_EQ(pressureMood(0.66f), Mood::kUnderPressure);
}

TEST(FaceExpressions, AFaceWithoutAHeadDrawsAsOneWithAHead)
{
    // The low draw is what makes disposition 0 furious at failure; a high one would give dejected.
    // The furious result thus shows that the draw is used even though there is no head to play it
    // or to carry the rage. Resetting such a face still returns its mood to idle.
    FaceRecord face{nullptr, 0, Mood::kFailure};
    resetGlobalRandomState(counterDrawing(true));
    EXPECT_EQ(applyFaceExpression(face, true), kFurious);
    resetFace(face);
    EXPECT_EQ(face.mMood, Mood::kIdle);
}

TEST_F(HeadTest, ABuiltFacePlaysTheChosenExpressionAndClearsItOutOfPlay)
{
    HeadMedia media;
    CharacterHead head;
    ASSERT_EQ(head.create(description(), services()), PE_OK);
    FaceRecord face{&head, 5, Mood::kIdle};
    // Disposition 5 chews gum whichever way the draw goes. The change is a cut, so the state is
    // active right after setMood, with no step between; the reset then leaves the expressions with
    // no active state at all.
    resetGlobalRandomState(counterDrawing(false));
    EXPECT_EQ(setMood(face, Mood::kNeutral, false), kChewGum);
    EXPECT_TRUE(head.expressions()->isInAnimationState(kChewGum));
    resetFace(face);
    EXPECT_EQ(head.expressions()->mActiveStateIndex, Animation::BTFSMNode::kNoState);
}

// The faces' effects through the world's manager: templates found by their names, spawned from
// their pools onto the eyes and the head and following them, the replaced ones released; a
// template nothing publishes leaves its slot empty and the face as it was.
class FaceEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the engine's slots first, then the ribbon with its three semantics
        // set before it is initialised, then the templates that use the ribbon, and last the
        // manager that the faces spawn through.
        ASSERT_EQ(mEngineWorld.initialiseSlots(), PE_OK);
        mRibbon.mEmissionSemantic = &mEmission;
        mRibbon.mUpdateSemantic = &mFade;
        mRibbon.mTesselationSemantic = &mBeam;
        ASSERT_EQ(mRibbon.initialize(mAssets), PE_OK);
        // Emote_Sweat is left out on purpose; the last part of the test needs a name that no
        // template answers to.
        for (const char* name : {"Emote_Tears_Eye", "Emote_Rage"})
            publishHeldEffect(name);
        ASSERT_EQ(mManager.initialize(this, mPools, nullptr), PE_OK);
        EffectManager::install(&mFaces);
    }
    void TearDown() override
    {
        // Taken down from the user to the used: first the faces can no longer reach the manager,
        // then the manager ends, then its pools go, and the assets last, because the spawned
        // instances refer to templates kept there.
        EffectManager::install(nullptr);
        mManager.terminate(this);
        mPools.deleteAllInstances();
        mAssets.deleteAllInstances();
    }

    // A template of one trail held until it is released.
    void publishHeldEffect(const char* name)
    {
        auto* emitter = Graphics::createPooledObject<Graphics::VfxEmitterRibbonTrail>(mAssets, 4);
        emitter->mMesh = &mRibbon;
        // Far longer than the 0.2 s the test runs, so an instance that has stopped playing was
        // released and did not simply run out.
        emitter->mEndTime = 600.0f;
        auto* effect = Graphics::createPooledObject<Graphics::VfxTemplate>(mAssets, 4);
        effect->appendEmitter(emitter);
        effect->finalize();
        // The published id has a path before the # sign, for example vfx/Effects.qz#Emote_Rage,
        // while the faces and findTemplate use the part after it.
        const std::string id = std::string("vfx/Effects.qz#") + name;
        ASSERT_NE(Plinth::PAssetReference::create(id.c_str(), effect, Plinth::getClassDescriptorFor<Graphics::VfxTemplate>(),
                                                  mAssets),
                  nullptr);
    }

    static Graphics::VfxInstance* instanceIn(const EffectTriple& triple, size_t slot)
    {
        // Holds while mFaces is the installed manager, whose handles are VFX instances underneath.
        // The recorder's handles are plain numbers and must not come through here.
        return reinterpret_cast<Graphics::VfxInstance*>(triple.slot(slot));
    }
    static Vectormath::Scalar::Aos::Vector3 placeOf(const Graphics::VfxInstance& instance)
    {
        return instance.getWorldMatrix().getMatrix4().getTranslation();
    }

    Plinth::PWorld mEngineWorld;
    Plinth::PCluster mAssets;
    Plinth::PCluster mPools;
    Graphics::VfxRibbonTrailEmissionSemanticDefault mEmission;
    Graphics::VfxRibbonTrailUpdateSemanticFade mFade;
    Graphics::VfxRibbonTrailTesselationSemanticBeam mBeam;
    Graphics::VfxRibbonTrailDynamicMesh mRibbon;
    Graphics::VfxManager mManager;
    // Refers to mManager, so it has to be declared after it: members are built in order and
    // destroyed in reverse.
    FaceEffects mFaces{mManager};
};

Matrix4 translated(const Vectormath::Scalar::Aos::Vector3& position)
{
    Matrix4 matrix = Matrix4::identity();
    matrix.setTranslation(position);
    return matrix;
}

TEST_F(FaceEffectsTest, TearsFollowBothEyesRageReplacesThemAndAMissingSweatLeavesTheFaceAsItWas)
{
    using Vectormath::Scalar::Aos::Vector3;
    // An unbuilt head again, with its eye and head matrices placed by hand so that each effect's
    // position can be recognised by its numbers.
    CharacterHead head;
    head.eyeMatrix(0).setMatrix(translated(Vector3(-0.03f, 0.1f, 1.8f)));
    head.eyeMatrix(1).setMatrix(translated(Vector3(0.03f, 0.1f, 1.8f)));
    head.headMatrix().setMatrix(translated(Vector3(0, 0, 1.75f)));
    FaceRecord face{&head, 4, Mood::kFailure};
    resetGlobalRandomState(counterDrawing(false));
    ASSERT_EQ(setMood(face, Mood::kFailure, false), kCrying);
    Graphics::VfxInstance* left = instanceIn(head.effects(), EffectTriple::kLeftEye);
    Graphics::VfxInstance* right = instanceIn(head.effects(), EffectTriple::kRightEye);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // One template plays on both eyes at once, so each eye needs an instance of its own.
    EXPECT_NE(left, right);
    EXPECT_EQ(left->getTemplate(), Graphics::VfxManager::findTemplate("Emote_Tears_Eye"));
    // Moved after the spawn: the right eye's z goes from 1.8 to 1.7, and the next update has to
    // carry its tears along. A place copied at spawn time would still read 1.8.
    head.eyeMatrix(1).setMatrix(translated(Vector3(0.03f, 0.12f, 1.7f)));
    mManager.update(0.1f);
    EXPECT_TRUE(mManager.isActive(left) && left->isPlaying());
    EXPECT_FLOAT_EQ(placeOf(*left).getX(), -0.03f);
    EXPECT_FLOAT_EQ(placeOf(*right).getZ(), 1.7f) << "the tears follow the eye";

    face.mDisposition = 0;
    resetGlobalRandomState(counterDrawing(true));
    ASSERT_EQ(setMood(face, Mood::kFailure, false), kFurious);
    // Checked before the next update, so the release must stop the tears at once.
    EXPECT_FALSE(left->isPlaying());
    EXPECT_FALSE(right->isPlaying());
    Graphics::VfxInstance* rage = instanceIn(head.effects(), EffectTriple::kGeneral);
    ASSERT_NE(rage, nullptr);
    EXPECT_EQ(rage->getTemplate(), Graphics::VfxManager::findTemplate("Emote_Rage"));
    mManager.update(0.1f);
    EXPECT_FLOAT_EQ(placeOf(*rage).getZ(), 1.75f);

    // Disposition 1 at mood 2 is focused, with sweat that nothing publishes.
    face.mDisposition = 1;
    // The earlier effect is given up before it is known whether the new one can be spawned. The
    // rage stops, the general slot is left null and not stale, and the chosen expression is still
    // returned.
    EXPECT_EQ(setMood(face, Mood::kUnderPressure, false), kFocused);
    EXPECT_FALSE(rage->isPlaying());
    EXPECT_EQ(head.effects().slot(EffectTriple::kGeneral), nullptr);
}

} // namespace
} // namespace Vornak::dov::Testing
