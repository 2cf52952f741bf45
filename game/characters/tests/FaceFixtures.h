#pragma once
// What the face tests share: the head media a character's head is built from (its meshes, the
// morph networks of the head and facial-hair meshes and the face animation set, made with the
// runtime's own builders and published under the names the media tree gives them), a skeleton with
// the head bone, and a scheduler that runs a head's face tree.
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/MeshDriveTestSupport.h"
#include "game/animation/AnimatableTarget.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/face/FaceTree.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"

namespace Vornak::dov::Testing {

inline const std::string kHeads = "harvo/media/characters/heads.ags#";

// The face clips' values: each expression puts morph weight 1 at a value of its own and the
// eyelid at its own level; the eye shapes move weight 2.
constexpr uint32_t kExpressionWeight = 1;
constexpr uint32_t kEyeShapeWeight = 2;
inline float clipWeight(const FaceClip& clip) { return 0.05f * float(clip.index + 1); }
// "Unconcious" shuts the eyes, "Shocked" opens them wide, the others half way.
inline float clipEyelid(const FaceClip& clip)
{
    return clip.userId == FaceId::kUnconscious ? 0.0f : clip.userId == FaceId::kShocked ? 100.0f : 50.0f;
}

// The parts of a head: its model, hair style and facial hair (empty for none).
struct HeadModel {
    std::string head = "Mardo2";
    std::string hair = "Short";
    std::string facialHair = "Goatee";
};

// Every mesh a head of the model, or bald, needs.
inline std::vector<std::string> headMeshNames(const HeadModel& model = {})
{
    std::vector<std::string> names;
    for (int level = 0; level < 3; ++level) {
        const std::string lod = "_LOD" + std::to_string(level);
        for (const std::string& part : {"Heads_" + model.head, "Heads_" + model.head + "_HairH_" + model.hair,
                                        std::string("Heads_") + CharacterHead::kHairStandIn, std::string("Eye")})
            names.push_back(part + lod);
        if (level < 2 && !model.facialHair.empty())
            names.push_back("Heads_" + model.head + "_HairF_" + model.facialHair + lod);
    }
    names.push_back("EyeLash_LOD0");
    return names;
}

// The morphed meshes' vertices, and the floats of their source `source` (0 the rest shape, 1 to 3
// the targets): 10 x source + the float's index.
constexpr uint32_t kMorphedVertices = 2;
inline std::vector<float> morphSource(uint32_t source)
{
    std::vector<float> floats(3 * kMorphedVertices);
    for (uint32_t i = 0; i < floats.size(); ++i)
        floats[i] = float(10 * source + i);
    return floats;
}

// Every head and facial-hair mesh: these the media morphs.
inline bool isMorphedMesh(const std::string& name)
{
    return name.rfind("Heads_", 0) == 0 && name.find("_HairH_") == std::string::npos;
}

// The head media as the media tree publishes it (each mesh of one segment as an instance to copy,
// the head and facial-hair meshes with a "Morph43" network and its sources beside them, weighing the
// rest shape alone), less the names the test leaves out (mesh names, or "Mardo2_animSet" for the
// face set), for the model's head.
class HeadMedia {
public:
    explicit HeadMedia(const std::set<std::string>& missing = {}, const HeadModel& model = {})
    {
        using namespace Plinth;
        using Plinth::PAnimation::Testing::createIn;
        using Plinth::PDynamicGeometry::Testing::bytesOf;
        for (const std::string& name : headMeshNames(model))
            if (!missing.count(name))
                addMesh(name);
        if (!missing.count("Mardo2_animSet"))
            buildFaceSet();
    }
    ~HeadMedia() { mCluster.deleteAllInstances(); }

    // A further mesh of the head set, published as the constructor publishes the model's.
    void addMesh(const std::string& name)
    {
        using namespace Plinth;
        using Plinth::PAnimation::Testing::createIn;
        using Plinth::PDynamicGeometry::Testing::bytesOf;
        auto* mesh = createIn<PGeometry::PMesh>(mCluster);
        EXPECT_EQ(mesh->m_meshSegments.resize(1), PE_OK);
        PInstanceList* list = mCluster.allocateInstanceList(1, getClassDescriptorFor<PRendering::PMeshInstance>(), 0);
        if (!list) {
            ADD_FAILURE() << name;
            return;
        }
        publish(name, new (list->m_storage) PRendering::PMeshInstance(*mesh),
                getClassDescriptorFor<PRendering::PMeshInstance>());
        if (!isMorphedMesh(name))
            return;
        const std::vector<std::vector<uint8_t>> sources = {bytesOf(morphSource(0)), bytesOf(morphSource(1)),
                                                           bytesOf(morphSource(2)), bytesOf(morphSource(3))};
        PDynamicGeometry::Testing::publishNetwork(mCluster, kHeads + name, "Morph43", sources, kMorphedVertices,
                                                  {1.0f, 0.0f, 0.0f, 0.0f});
    }
    // A scene node published under its own name, below `parent` when given.
    Plinth::PScene::PNode* addNode(const std::string& name, Plinth::PScene::PNode* parent,
                                   const Vectormath::Scalar::Aos::Matrix4& local)
    {
        auto* node = Plinth::PAnimation::Testing::createIn<Plinth::PScene::PNode>(mCluster);
        node->setName(name.c_str());
        node->setLocalMatrix(Plinth::PMatrix4(local));
        if (parent) {
            EXPECT_EQ(parent->addChild(*node), Plinth::PE_OK) << name;
        }
        EXPECT_NE(Plinth::PAssetReference::create(name.c_str(), node, Plinth::getClassDescriptorFor<Plinth::PScene::PNode>(),
                                                  mCluster),
                  nullptr)
            << name;
        return node;
    }

    const Plinth::PGeometry::PMesh* mesh(const std::string& name) const
    {
        const auto* instance = Plinth::findPublishedAsset<Plinth::PRendering::PMeshInstance>((kHeads + name).c_str());
        return instance ? &instance->getMesh() : nullptr;
    }

private:
    void publish(const std::string& name, void* object, const Plinth::PClassDescriptor& objectClass)
    {
        EXPECT_NE(Plinth::PAssetReference::create((kHeads + name).c_str(), object, objectClass, mCluster), nullptr)
            << name;
    }
    void publishSet(Plinth::PAnimation::PAnimationSet* set)
    {
        EXPECT_NE(Plinth::PAssetReference::create(std::string(kFaceAnimationSetName).c_str(), set,
                                                  Plinth::getClassDescriptorFor<Plinth::PAnimation::PAnimationSet>(),
                                                  mCluster),
                  nullptr);
    }

    void buildFaceSet()
    {
        using namespace Plinth::PAnimation;
        using Plinth::PAnimation::Testing::createIn;
        using Plinth::PAnimation::Testing::fillChannel;
        auto* times = createIn<PAnimationChannelTimes>(mCluster);
        Plinth::PAnimation::Testing::fillTimes(*times, {0.0f, 1.0f});
        auto* set = createIn<PAnimationSet>(mCluster);
        for (const FaceClip& face : faceClips()) {
            const bool expression = face.parentId == FaceId::kExpressions;
            auto* channels = createIn<PAnimationChannel>(mCluster, 2);
            const float weight = clipWeight(face);
            fillChannel(channels[0], PAnimationKeyType::UserAttributeFloat, times, {weight, weight});
            const Plinth::PClassDescriptor& weights =
                Plinth::getClassDescriptorFor<Plinth::PDynamicGeometry::PMorphModifierWeightsUserDataObject>();
            EXPECT_EQ(channels[0].setDataMemberTarget(&weights, nullptr, "m_weights",
                                                      expression ? kExpressionWeight : kEyeShapeWeight),
                      Plinth::PE_OK);
            const float lid = clipEyelid(face);
            fillChannel(channels[1], PAnimationKeyType::UserAttributeVector, times, {lid, 0, 0, 0, lid, 0, 0, 0});
            EXPECT_EQ(channels[1].setMethodTarget(&Plinth::getClassDescriptorFor<Animation::AnimatableTarget>(),
                                                  nullptr, "setValue", 0),
                      Plinth::PE_OK);
            auto* clip = createIn<PAnimationClip>(mCluster);
            clip->setName(std::string(face.name).c_str());
            // The eye shapes leave the eyelid to the expressions.
            const uint32_t count = expression ? 2 : 1;
            EXPECT_EQ(clip->setAnimationChannelCount(count), Plinth::PE_OK);
            for (uint32_t c = 0; c < count; ++c)
                clip->setAnimationChannel(c, &channels[c]);
            EXPECT_EQ(set->appendAnimation(clip), Plinth::PE_OK);
        }
        EXPECT_EQ(set->compile(mCluster), Plinth::PE_OK);
        publishSet(set);
    }

    Plinth::PCluster mCluster;
};

// A target that keeps the last value the face tree gave it.
class RecordingLashes : public Animation::AnimatableTarget {
public:
    void setValue(Vectormath::Scalar::Aos::Vector4* value) override { mValue = *value; }
    Vectormath::Scalar::Aos::Vector4 mValue{-1.0f, 0.0f, 0.0f, 0.0f};
};

// A character's skeleton, the eyelash target and the scheduler a head is built on.
struct HeadRig {
    // The animation classes registered and the scheduler ready; a failure is fatal to the test.
    void prepare()
    {
        Plinth::PAnimation::Testing::prepareNetworkPools();
        ASSERT_TRUE(Animation::registerAnimationClasses());
        ASSERT_EQ(mScheduler.allocateEvaluationBuffer(), Plinth::PE_OK);
        // The head hangs from the pelvis.
        ASSERT_EQ(mSkeleton.mesh.m_matrixParents.resize(2), Plinth::PE_OK);
        mSkeleton.mesh.m_matrixParents[0] = -1;
        mSkeleton.mesh.m_matrixParents[1] = 0;
    }

    HeadServices services()
    {
        HeadServices services;
        services.mSkeleton = mSkeleton.instance.get();
        services.mEyeLashUpdater = &mLashes;
        services.mScheduler = &mScheduler;
        return services;
    }

    static HeadDescription description(const char* hair = "Short", const char* facialHair = "Goatee",
                                       int32_t eyes = 0)
    {
        HeadDescription description;
        description.mHeadMesh = "Mardo2";
        description.mHairMesh = hair;
        description.mFacialHairMesh = facialHair;
        description.mEyeConfiguration = eyes;
        return description;
    }

    // One deterministic step of the head's face tree, its values evaluated.
    void step(CharacterHead& head, float dt = 1.0f / 60.0f)
    {
        Plinth::PCluster* const clusters[] = {head.cluster()};
        ASSERT_EQ(mScheduler.rebuildLists(clusters), Plinth::PE_OK);
        mScheduler.updateDeterministic(dt);
    }

    Skeleton mSkeleton{"Male1_Pelvis", "Male1_Head"};
    RecordingLashes mLashes;
    Animation::StateMachineScheduler mScheduler;
};

class HeadTest : public ::testing::Test, public HeadRig {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(prepare()); }
};

} // namespace Vornak::dov::Testing
