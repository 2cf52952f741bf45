// The characters' animation set and the catcher's pose mesh, built from their descriptions in the
// media sources and read back with the engine's reader as the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/ClusterFixupMarker.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Vornak::Media;
using namespace Vornak::dov;

namespace {

const std::string kCharacters = HARVO_MEDIA_SOURCE_DIR "/harvo/characters/";
const std::string kAnimationSource = kCharacters + "baseballplayer_animations.ags.yaml";
const std::string kCatcherPoseSource =
    kCharacters + "export/Bodies/animation/Catching/IKMesh_Catching_Catch.dae.yaml";

using Build = bool (*)(MediaSource&, MediaCluster&);

// The saved cluster of the description file; empty when the builder refuses it.
std::string buildFile(Build builder, const std::string& path)
{
    MediaSource source;
    MediaCluster cluster;
    std::string bytes;
    if (source.load(path) && builder(source, cluster)) {
        EXPECT_EQ(cluster.save(bytes), PE_OK);
    }
    EXPECT_EQ(source.error(), "");
    return bytes;
}

// The builder's refusal of a description text ("bad.yaml:line: message"); empty when accepted.
std::string refusal(Build builder, const std::string& text)
{
    MediaSource source;
    MediaCluster cluster;
    if (source.parse("bad.yaml", text) && builder(source, cluster))
        return "";
    return source.error();
}

PResult load(const std::string& bytes, PCluster& cluster)
{
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    return PSerialization::PBinary::readCluster(stream, cluster);
}

template <class T>
T* published(std::string_view name)
{
    const PAssetReference* reference = PAssetReference::find(std::string(name).c_str());
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<T>()))
        return nullptr;
    return static_cast<T*>(static_cast<PBase*>(reference->getAsset().m_object));
}

// Every clip name of the catalogues, once.
std::set<std::string> catalogueClipNames()
{
    std::set<std::string> names;
    for (const ClipCatalogue* catalogue : allCatalogues()) {
        for (const CatalogueClip& clip : catalogue->clips)
            names.emplace(clip.name);
        for (const CatalogueClipRun& run : catalogue->runs) {
            for (int32_t k = 1; k <= run.count; ++k)
                names.insert(runClipName(run, k));
        }
    }
    return names;
}

float durationOf(const PAnimationSet& set, const std::string& name)
{
    const PAnimationClip* clip = set.findAnimationClip(name.c_str());
    EXPECT_NE(clip, nullptr) << name;
    return clip ? clip->getDuration() : -1.0f;
}

// The set is built once for the suite; each test loads it, so that no test leaves its names
// published for another's build.
class CharacterAnimationSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bytes = new std::string(buildFile(buildAnimationSet, kAnimationSource)); }
    static void TearDownTestSuite() { delete bytes; }
    // Loaded as the game's loader loads it, the markers' fix-ups last.
    void SetUp() override
    {
        ASSERT_EQ(load(*bytes, loaded), PE_OK);
        ASSERT_EQ(Vornak::ClusterFixupMarker::fixupCluster(loaded), PE_OK);
    }

    static std::string* bytes;
    PCluster loaded;
};

std::string* CharacterAnimationSetTest::bytes = nullptr;

} // namespace

TEST_F(CharacterAnimationSetTest, TheSetHoldsTheReferencePoseAndEveryCatalogueClipOnce)
{
    const PAnimationSet* set = published<PAnimationSet>(kPlayerAnimationSetName);
    ASSERT_NE(set, nullptr);
    std::set<std::string> expected = catalogueClipNames();
    expected.emplace(kReferencePoseClipName);
    std::multiset<std::string> held;
    for (uint32_t c = 0; c < set->getAnimationClipCount(); ++c)
        held.insert(set->getAnimationClip(c)->getName().getText());
    EXPECT_EQ(held.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(held.begin(), held.end()), expected);
    // Its marker has compiled it: every bone is a target, and every clip is bound.
    EXPECT_EQ(set->m_targets.getCount(), published<PGeometry::PMesh>(kPlayerSkeletonName)->getJointCount());
    for (uint32_t c = 0; c < set->getAnimationClipCount(); ++c)
        EXPECT_NE(set->getAnimationClip(c)->m_binding, nullptr);
}

TEST_F(CharacterAnimationSetTest, ClipsLastTheirAuthoredLengthsElseTheDescribedOne)
{
    const PAnimationSet* set = published<PAnimationSet>(kPlayerAnimationSetName);
    ASSERT_NE(set, nullptr);
    const struct {
        const char* clip;
        float length_s;
    } cases[] = {
        {"Locomotion_Forward_Walk", 1.0f},
        {"Locomotion_Forward_Jog_Glove", 25.0f / 30.0f},
        {"Locomotion_Forward_Run", 0.5f},
        {"CatchStanding_Catch", 0.6666f},
        {"CatchStanding_Catch_IK_19", 0.6666f},
        {"CatchLineDrive_CatchUp_IK_01", 1.6666f},
        {"CatchWall_CatchRight_IK_04", 1.833f},
        {"CatchDive_Catch_Hi_R180", 2.0f},
        {"CatchRunning_Catch_IK_24", 0.6666f},
        // the description's length, 1 s
        {"Umpire_FoulBall", 1.0f},
        {"Catching_Catch_IK_17", 1.0f},
        {"TradingCards_Pose_27", 1.0f},
        {"ReferencePose", 1.0f},
        // half a second past the last event
        {"HomeRun_RBI2LowFive", 5.95f},
        {"Idle1_Sneeze", 3.4f},
        {"EnterBattersBox_TouchPlate", 2.0f},
        {"Idle2_Spit", 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(durationOf(*set, c.clip), c.length_s, 1e-5f) << c.clip;
}

// Every animation event the trees place on a clip falls within the clip, so that each is reached.
TEST_F(CharacterAnimationSetTest, EveryCatalogueEventFallsWithinItsClip)
{
    const PAnimationSet* set = published<PAnimationSet>(kPlayerAnimationSetName);
    ASSERT_NE(set, nullptr);
    size_t events = 0;
    for (const ClipCatalogue* catalogue : allCatalogues()) {
        for (const CatalogueEvent& event : catalogue->events) {
            EXPECT_LE(event.time_s, durationOf(*set, std::string(event.clip))) << event.clip;
            ++events;
        }
    }
    EXPECT_GT(events, 0u);
}

TEST_F(CharacterAnimationSetTest, EveryChannelMovesABoneOfThePublishedSkeleton)
{
    const PAnimationSet* set = published<PAnimationSet>(kPlayerAnimationSetName);
    const PGeometry::PMesh* skeleton = published<PGeometry::PMesh>(kPlayerSkeletonName);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(skeleton, nullptr);
    for (const char* bone : {"Male1_RHandProp", "Male1_LHandProp", "Male1_Pelvis", "Male1_Head", "Male1_RFing22",
                             "Male1_LFing22", "Male1_Spine1", "Male1_Lung", "Male1_LEye"})
        EXPECT_GE(skeleton->findMatrix(bone), 0) << bone;
    const uint32_t joints = skeleton->getJointCount();
    EXPECT_EQ(skeleton->m_matrixParents[0], -1);
    for (uint32_t j = 1; j < joints; ++j) {
        EXPECT_GE(skeleton->m_matrixParents[j], 0);
        EXPECT_LT(skeleton->m_matrixParents[j], int32_t(j));
    }
    for (uint32_t c = 0; c < set->getAnimationClipCount(); ++c) {
        const PAnimationClip* clip = set->getAnimationClip(c);
        ASSERT_GT(clip->getAnimationChannelCount(), 0u) << clip->getName().getText();
        for (uint32_t k = 0; k < clip->getAnimationChannelCount(); ++k) {
            const PAnimationChannel* channel = clip->getAnimationChannel(k);
            ASSERT_STREQ(channel->getTargetName(), "m_currentPose");
            ASSERT_LT(channel->getTargetIndex(), joints) << clip->getName().getText();
        }
    }
    // The reference pose places every bone.
    EXPECT_EQ(set->findAnimationClip("ReferencePose")->getAnimationChannelCount(), 2 * joints);
}

// Clips move visibly by their kind: strides swing both legs and bob, throws wind the right arm over,
// swings turn the body, crouches bend the knees and lower the pelvis, catches raise the glove arm.
TEST_F(CharacterAnimationSetTest, ClipsMoveTheBonesOfTheirKind)
{
    const PAnimationSet* set = published<PAnimationSet>(kPlayerAnimationSetName);
    const PGeometry::PMesh* skeleton = published<PGeometry::PMesh>(kPlayerSkeletonName);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(skeleton, nullptr);
    const struct {
        const char* clip;
        std::vector<const char*> bones;
    } cases[] = {
        {"Locomotion_Forward_Run", {"Male1_RThigh", "Male1_LThigh", "Male1_LCalf", "Male1_Pelvis"}},
        {"Pitch2_Leg", {"Male1_RUpperarm1", "Male1_Spine1", "Male1_LThigh"}},
        {"Batting_Swing", {"Male1_Spine1", "Male1_LUpperarm1"}},
        {"Catching_Crouch_Idle", {"Male1_RThigh", "Male1_RCalf", "Male1_LCalf", "Male1_Pelvis"}},
        {"CatchStanding_Catch", {"Male1_LUpperarm1"}},
        {"Idle1_Breathe", {"Male1_Spine1", "Male1_Neck"}},
        {"Umpire_StrikeCall", {"Male1_LUpperarm1", "Male1_RUpperarm1"}},
        {"Umpire_IdleHandsOnKnees", {"Male1_RCalf", "Male1_Pelvis"}},
        {"UmpireIdles_Standing_Breathe", {"Male1_Neck"}},
    };
    for (const auto& c : cases) {
        const PAnimationClip* clip = set->findAnimationClip(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        for (const char* bone : c.bones) {
            const int32_t joint = skeleton->findMatrix(bone);
            ASSERT_GE(joint, 0) << bone;
            // A channel on the bone whose keys turn or move it visibly somewhere in the clip.
            float most = 0.0f;
            for (uint32_t k = 0; k < clip->getAnimationChannelCount(); ++k) {
                const PAnimationChannel* channel = clip->getAnimationChannel(k);
                if (channel->getTargetIndex() != uint32_t(joint))
                    continue;
                const float* values = channel->m_valueKeys.getElements();
                for (uint32_t v = 0; v < channel->m_valueKeys.getCount(); v += 4) {
                    for (uint32_t axis = 0; axis < 3; ++axis)
                        most = std::max(most, std::fabs(values[v + axis]));
                }
            }
            EXPECT_GT(most, 0.03f) << c.clip << " " << bone;
        }
    }
}

// The batter's spot is the plate's point: every clip he plays in the box stands him 0.8 m behind
// it (he faces -y) at each of its keys, the idle's variation layers, which play over its base clip,
// and the clips played elsewhere not at all.
TEST_F(CharacterAnimationSetTest, ClipsPlayedInTheBoxStandTheBatterBesideThePlate)
{
    const PAnimationSet* set = published<PAnimationSet>(kPlayerAnimationSetName);
    const PGeometry::PMesh* skeleton = published<PGeometry::PMesh>(kPlayerSkeletonName);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(skeleton, nullptr);
    const int32_t pelvis = skeleton->findMatrix("Male1_Pelvis");
    ASSERT_GE(pelvis, 0);
    const struct {
        const char* clip;
        float back;
    } cases[] = {
        {"Batting_Idle", 0.8f},
        {"Batting_Swing", 0.8f},
        {"EnterBattersBox_JumpIn", 0.8f},
        {"BatterStepOut_StepOutLefty", 0.8f},
        {"BatterWalked_BatterWalked_Lefty", 0.8f},
        {"Batting_Bean_Head", 0.8f},
        {"Bunting_Enter", 0.8f},
        {"Batting_Idle_VBody_Rock", 0.0f},
        {"Locomotion_Forward_Run", 0.0f},
        {"Pitch2_Leg", 0.0f},
    };
    for (const auto& c : cases) {
        const PAnimationClip* clip = set->findAnimationClip(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        uint32_t keys = 0;
        for (uint32_t k = 0; k < clip->getAnimationChannelCount(); ++k) {
            const PAnimationChannel* channel = clip->getAnimationChannel(k);
            if (channel->getTargetIndex() != uint32_t(pelvis) ||
                channel->m_keyType != &PAnimationKeyDataType::get(PAnimationKeyType::Translation))
                continue;
            const float* values = channel->m_valueKeys.getElements();
            for (uint32_t key = 0; key < channel->m_keyCount; ++key, ++keys) {
                EXPECT_FLOAT_EQ(values[4 * key], 0.0f) << c.clip;
                EXPECT_FLOAT_EQ(values[4 * key + 1], c.back) << c.clip;
            }
        }
        if (c.back > 0.0f) {
            EXPECT_GE(keys, 2u) << c.clip;
        }
    }
}

// The clips whose moments the match times: the batter's load only coils away from the pitch, his
// swing has unwound through the zone a fifth of the way in (where the bat meets the ball), and the
// pitcher's throwing arm is over the top and coming forward about two thirds of the way into a
// delivery (where the ball leaves his hand). Angles in degrees, at fractions of each clip.
TEST_F(CharacterAnimationSetTest, TheSwingAndTheDeliveryReachTheirMomentsWhenTheMatchTimesThem)
{
    const PAnimationSet* set = published<PAnimationSet>(kPlayerAnimationSetName);
    const PGeometry::PMesh* skeleton = published<PGeometry::PMesh>(kPlayerSkeletonName);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(skeleton, nullptr);
    // The bone's turn about the axis at that fraction of the clip, in degrees: a turn of 0 to 360
    // reads as itself, one of -180 to 0 too.
    const auto turnAt = [&](const char* name, const char* bone, uint32_t axis, float fraction) {
        const PAnimationClip* clip = set->findAnimationClip(name);
        EXPECT_NE(clip, nullptr) << name;
        const int32_t joint = skeleton->findMatrix(bone);
        for (uint32_t k = 0; clip && k < clip->getAnimationChannelCount(); ++k) {
            const PAnimationChannel* channel = clip->getAnimationChannel(k);
            if (channel->getTargetIndex() != uint32_t(joint) ||
                channel->m_keyType != &PAnimationKeyDataType::get(PAnimationKeyType::Rotation))
                continue;
            float q[4] = {};
            EXPECT_EQ(channel->evaluate(fraction * clip->getDuration(), q), PE_OK);
            return 2.0f * std::atan2(q[axis], q[3]) * 180.0f / 3.14159265f;
        }
        ADD_FAILURE() << name << " turns no " << bone;
        return 0.0f;
    };
    constexpr uint32_t kX = 0, kZ = 2;
    for (const float fraction : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_LE(turnAt("Batting_Load", "Male1_Spine1", kZ, fraction), 0.0f) << fraction;
    EXPECT_LT(turnAt("Batting_Load", "Male1_Spine1", kZ, 1.0f), -15.0f);
    EXPECT_LT(turnAt("Batting_Swing", "Male1_Spine1", kZ, 0.0f), -15.0f);
    EXPECT_GT(turnAt("Batting_Swing", "Male1_Spine1", kZ, 0.2f), 25.0f);
    // Turned back past 180 degrees the arm is over the top and in front; at 360 it hangs again.
    for (const char* delivery : {"Pitch1", "Pitch3_Leg", "PitchArmAngle_Mid", "PitchSet", "PitchSet_Tired"}) {
        const float arm = turnAt(delivery, "Male1_RUpperarm1", kX, 0.65f);
        EXPECT_GT(arm, 180.0f) << delivery;
        EXPECT_LT(arm, 300.0f) << delivery;
    }
}

TEST(CharacterMediaTest, TheSameDescriptionGivesTheSameBytes)
{
    for (const auto& [builder, path] : {std::pair<Build, std::string>{buildAnimationSet, kAnimationSource},
                                        {buildPoseMesh, kCatcherPoseSource}}) {
        const std::string first = buildFile(builder, path);
        ASSERT_FALSE(first.empty()) << path;
        EXPECT_EQ(buildFile(builder, path), first) << path;
    }
}

// The node reads the positions and, from the first texture coordinate, each point's pose number.
TEST(CharacterMediaTest, TheCatchersPoseMeshHasOnePointPerPoseUnderTheNodesName)
{
    const std::string bytes = buildFile(buildPoseMesh, kCatcherPoseSource);
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const CatalogueClipRun* run = findCatalogueRun(4056);
    ASSERT_NE(run, nullptr);
    const PRendering::PMeshInstance* instance = published<PRendering::PMeshInstance>(run->poseMesh);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->m_mesh, nullptr);
    ASSERT_EQ(instance->m_mesh->m_meshSegments.getCount(), 1u);
    const PGeometry::PMeshSegment& segment = instance->m_mesh->m_meshSegments[0];
    const PGeometry::PDataBlockD3D11& vertices = segment.m_vertexData[0];
    ASSERT_EQ(vertices.m_elementCount, 17u);
    EXPECT_STREQ(vertices.m_streams[0].m_renderDataType->getName(), "Vertex");
    EXPECT_STREQ(vertices.m_streams[1].m_renderDataType->getName(), "ST");
    EXPECT_EQ(segment.m_indexData.m_elementCount, 21u * 3u);

    // The vertex data ends the file: point k (from 1) is pose k, the first at the glove-side low corner.
    std::vector<float> data(17 * 5);
    ASSERT_GT(bytes.size(), data.size() * sizeof(float));
    std::memcpy(data.data(), bytes.data() + bytes.size() - data.size() * sizeof(float), data.size() * sizeof(float));
    for (uint32_t k = 0; k < 17; ++k)
        EXPECT_EQ(data[k * 5 + 3], float(k + 1));
    EXPECT_EQ((std::vector<float>(data.begin(), data.begin() + 3)), (std::vector<float>{0.6f, -0.45f, 0.15f}));
}

TEST(CharacterMediaTest, MalformedDescriptionsAreRefusedAtTheirLine)
{
    const std::string skeleton = "animations:\n  skeleton:\n    - {bone: A, at: [0, 0, 1]}\n";
    const std::string movers = "  length: 1\n  eventTail: 0.5\n  kinds:\n"
                               "    - {words: [], turns: [{bone: A, axis: z, angles: [0, 10, 0]}]}\n"
                               "  reach: {bone: A, angle: 10}\n";
    const std::string box = "  box: {words: [Batting_], except: [], bone: A, ";
    const std::string timing = "  length: 1\n  eventTail: 0.5\n  kinds:\n";
    const struct {
        Build builder;
        std::string text;
        const char* error;
    } cases[] = {
        {buildAnimationSet, skeleton + "    - {bone: B, parent: C, at: [0, 0, 1]}\n" + movers,
         "bad.yaml:4: the parent must be a bone listed before"},
        {buildAnimationSet, skeleton + "    - {bone: B, at: [0, 0, 1]}\n" + movers,
         "bad.yaml:4: only the first bone is the root: give this one a parent"},
        {buildAnimationSet, skeleton + timing + "    - {words: [], turns: [{bone: Z, axis: x, angles: [0, 1]}]}\n",
         "bad.yaml:7: the skeleton has no bone \"Z\""},
        {buildAnimationSet, skeleton + timing + "    - {words: [], turns: [{bone: A, axis: w, angles: [0, 1]}]}\n",
         "bad.yaml:7: the axis is x, y or z"},
        {buildAnimationSet,
         skeleton + timing +
             "    - {words: [], turns: [{bone: A, axis: x, angles: [0, 1]}, {bone: A, axis: y, angles: [0, 1, 0]}]}\n",
         "bad.yaml:7: expected 2 keys, as the kind's first list"},
        {buildAnimationSet, skeleton + timing + "    - {words: [Run], turns: [{bone: A, axis: x, angles: [0, 1]}]}\n",
         "bad.yaml:7: the last kind, with no words, takes every other clip"},
        {buildAnimationSet, skeleton + movers + box + "at: [0, 9, 0]}\n",
         "bad.yaml:9: a placement moves its bone 5 m at most"},
        {buildAnimationSet, skeleton + movers + "  box: {words: [Batting_], except: [], bone: Q, at: [0, 1, 0]}\n",
         "bad.yaml:9: the skeleton has no bone \"Q\""},
        {buildPoseMesh, "poseMesh:\n  node: 4058\n  points: [[0, 0, 0]]\n  triangles: [[1, 1, 1]]\n",
         "bad.yaml:2: no reaching node has the id 4058"},
        {buildPoseMesh,
         "poseMesh:\n  node: 4056\n  points: [[0, 0, 0], [1, 0, 0], [0, 1, 0]]\n  triangles: [[1, 2, 3]]\n",
         "bad.yaml:3: the node has 17 poses: give as many points"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.builder, c.text), c.error);
}
