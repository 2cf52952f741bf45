// Damaged copies of the clusters the game loads: the runtime tree's grass-patch level with the texture,
// effect, material and mesh it depends on, and an animated skeleton written with the engine's own
// writer. Each copy is loaded as the level loader loads it and, when it loads, used for one frame: the
// materials' parameter blocks built, the mesh instances' streams validated and the animation
// networks evaluated. Every copy is refused or plays without a fault; the variants are drawn from
// fixed seeds, a bounded number per cluster.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterFile.h"

using namespace Plinth;
using namespace Plinth::Testing;
using namespace Plinth::PAnimation;

namespace {

const std::string kMediaTree = HARVO_MEDIA_BUILD_DIR "/harvo/media/";

// The files of the loaded set by their paths relative to the level; the level comes first.
struct LevelFile {
    const char* m_path;
    std::string m_bytes;
};

std::string readMedia(const std::string& path)
{
    std::ifstream file(kMediaTree + path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

template <class T>
T* createIn(PCluster& cluster, uint32_t count = 1)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<T>())));
}

using Clusters = std::vector<std::unique_ptr<PCluster>>;

template <class T>
void forEachIn(const Clusters& clusters, auto visit)
{
    for (const auto& cluster : clusters) {
        for (PCluster::ObjectIteratorBase it(*cluster, getClassDescriptorFor<T>()); it.getObject(); it.next())
            visit(*static_cast<T*>(static_cast<PBase*>(it.getObject())));
    }
}

// A skeleton of two bones on an entity whose animatable component loops "Swing": a translation
// keyed linearly, a rotation keyed by quaternions and a scale held in steps, sharing their times.
std::string writeAnimatedSkeleton()
{
    PCluster cluster;
    auto* times = createIn<PAnimationChannelTimes>(cluster);
    EXPECT_EQ(times->setKeyCount(3), PE_OK);
    const float keyTimes[] = {0.0f, 0.5f, 1.0f};
    for (uint32_t k = 0; k < 3; ++k)
        times->m_timeKeys[k] = keyTimes[k];
    struct Channel {
        PAnimationKeyType m_type;
        PAnimationInterpolation m_mode;
        const char* m_bone;
        std::vector<float> m_values;
    };
    const Channel described[] = {
        {PAnimationKeyType::Translation, PAnimationInterpolation::Linear, "hip", {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
        {PAnimationKeyType::Rotation, PAnimationInterpolation::Quaternion, "knee",
         {0, 0, 0, 1, 0, 0, 0.38f, 0.92f, 0, 0, 0.7f, 0.7f}},
        {PAnimationKeyType::Scale, PAnimationInterpolation::Step, "knee", {1, 1, 1, 2, 2, 2, 3, 3, 3}},
    };
    auto* channels = createIn<PAnimationChannel>(cluster, 3);
    auto* clip = createIn<PAnimationClip>(cluster);
    clip->setName("Swing");
    EXPECT_EQ(clip->setAnimationChannelCount(3), PE_OK);
    for (uint32_t i = 0; i < 3; ++i) {
        PAnimationChannel& channel = channels[i];
        PAnimationKeyDataType& type = PAnimationKeyDataType::get(described[i].m_type);
        EXPECT_EQ(channel.setKeyTypeAndCount(&type, 3), PE_OK);
        channel.setTimes(times);
        channel.m_interp = int32_t(described[i].m_mode);
        for (size_t v = 0; v < described[i].m_values.size(); ++v)
            channel.m_valueKeys[uint32_t(v)] = described[i].m_values[v];
        EXPECT_EQ(channel.setSceneTarget(&getClassDescriptorFor<PScene::PNode>(), described[i].m_bone), PE_OK);
        clip->setAnimationChannel(i, &channel);
    }
    auto* set = createIn<PAnimationSet>(cluster);
    EXPECT_EQ(set->appendAnimation(clip), PE_OK);
    EXPECT_EQ(set->compile(cluster), PE_OK);

    auto* nodes = createIn<PScene::PNode>(cluster, 3);
    const char* names[] = {"root", "hip", "knee"};
    for (uint32_t i = 0; i < 3; ++i)
        nodes[i].setName(names[i]);
    EXPECT_EQ(nodes[0].addChild(nodes[1]), PE_OK);
    EXPECT_EQ(nodes[1].addChild(nodes[2]), PE_OK);
    auto* entity = createIn<PEntity>(cluster);
    auto* instances = createIn<PInstancesComponent>(cluster);
    EXPECT_EQ(instances->append(PTypedObject(&nodes[0], &getClassDescriptorFor<PScene::PNode>())), PE_OK);
    EXPECT_EQ(entity->addComponent(*instances), PE_OK);
    auto* animatable = createIn<PAnimatableComponent>(cluster);
    EXPECT_EQ(entity->addComponent(*animatable), PE_OK);
    EXPECT_EQ(animatable->setAnimationSet(set), PE_OK);
    EXPECT_EQ(animatable->playLoopingByName("Swing"), PE_OK);
    return saveToBytes(cluster);
}

enum class Kind { Level, Texture, Effect, Material, Mesh, Animation };

// The files each kind is loaded with: the grass patch's level and the assets it depends on, or
// the skeleton on its own, loaded as a level without dependencies.
std::vector<LevelFile> filesOf(Kind kind)
{
    if (kind == Kind::Animation)
        return {{"Animated.plv", writeAnimatedSkeleton()}};
    std::vector<LevelFile> files = {{"tests/GrassPatch.plv", {}},
                                    {"textures/Grass.qz", {}},
                                    {"effects/Ground.qz", {}},
                                    {"materials/Grass.qz", {}},
                                    {"meshes/GroundQuad.qz", {}}};
    for (LevelFile& file : files)
        file.m_bytes = readMedia(std::string(file.m_path) + (file.m_path == files[0].m_path ? ".qz" : ""));
    return files;
}

// What a frame does with the loaded clusters: the block of each material's values as a draw builds
// it, each mesh instance's streams checked against its materials, and each animatable component's
// network evaluated after the clock moves.
class OneFrame {
public:
    OneFrame() : m_renderer(nullptr)
    {
        EXPECT_EQ(m_pool.initialize(), PE_OK);
        static PAnimationSlot slots[256];
        EXPECT_EQ(PAnimationNetworkInstance::setSlotBuffer(slots, 256), PE_OK);
        if (!PPreprocessRingBuffer::instance().getStart()) {
            EXPECT_EQ(PPreprocessRingBuffer::instance().initialise(m_ring, sizeof m_ring), PE_OK);
        }
    }
    ~OneFrame() { m_pool.terminate(); }

    // What the frame got through: blocks built, instances whose streams all resolved, networks
    // evaluated.
    struct Done {
        uint32_t m_blocks = 0;
        uint32_t m_validInstances = 0;
        uint32_t m_networks = 0;
    };

    Done play(const Clusters& clusters)
    {
        Done done;
        m_renderer.initializeCommandBuffer(m_data, sizeof m_data, m_commands, sizeof m_commands, 1);
        forEachIn<PRendering::PMaterial>(clusters, [&](PRendering::PMaterial& material) {
            if (material.m_parameterBuffer && m_renderer.buildMaterialParameterBuffer(*material.m_parameterBuffer))
                ++done.m_blocks;
        });
        forEachIn<PRendering::PMeshInstance>(clusters, [&](PRendering::PMeshInstance& instance) {
            done.m_validInstances += instance.validateMaterialStreams(nullptr) == PE_OK;
        });
        m_renderer.finishRecording();

        EXPECT_EQ(PTimeController::advanceGlobalTime(0.25f), PE_OK);
        PAnimationNetworkInstance* storage[8];
        PAnimationNetworkInstanceQueue queue(storage, 8, m_pool);
        forEachIn<PAnimatableComponent>(clusters, [&](PAnimatableComponent& component) {
            done.m_networks += queue.push(&component.getNetworkInstance()) == PE_OK;
        });
        queue.finish();
        return done;
    }

private:
    PRendering::PRendererBase m_renderer;
    PThreadPoolImmediate m_pool;
    alignas(16) static inline uint8_t m_ring[1 << 16];
    alignas(16) uint8_t m_data[64 * 1024];
    alignas(16) uint8_t m_commands[16 * 1024];
};

class DamagedClusterFrameTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        m_files = filesOf(GetParam());
        m_valid = damaged().m_bytes;
        m_layout = ClusterFile(m_valid);
    }

    // The file the kind names: the level for its own kind and the skeleton, else its asset.
    const LevelFile& damaged() const { return m_files[GetParam() == Kind::Animation ? 0 : size_t(GetParam())]; }

    // Loads the set with the damaged bytes in the file's place as the level loader does (the
    // level, then its dependencies in order, each refused on its own; then every cluster's
    // references resolved and finished) and plays a frame when all of it loads; the first
    // refusal. Without a device the reader leaves a texture's stored chains unread, so the files
    // are read from memory, one cluster each. The clusters go afterwards, and with them every
    // name they published.
    PResult loadAndPlay(const std::string& bytes, OneFrame::Done* done = nullptr)
    {
        Clusters clusters;
        PResult result = PE_OK;
        for (const LevelFile& file : m_files) {
            clusters.push_back(std::make_unique<PCluster>());
            result = loadFromBytes(&file == &damaged() ? bytes : file.m_bytes, *clusters.back());
            if (result != PE_OK)
                break;
        }
        if (result == PE_OK) {
            for (const auto& cluster : clusters)
                PCluster::resolveAssetReferences(*cluster);
            for (const auto& cluster : clusters) {
                const PResult finished = PCluster::finishAssetReferences(*cluster);
                result = result ? result : finished;
            }
        }
        if (result == PE_OK) {
            const OneFrame::Done frame = m_frame.play(clusters);
            if (done)
                *done = frame;
            ++m_played;
        }
        return result;
    }

    std::vector<LevelFile> m_files;
    std::string m_valid;
    ClusterFile m_layout{std::string()};
    OneFrame m_frame;
    uint32_t m_played = 0;
};

TEST_P(DamagedClusterFrameTest, TheIntactFilesPlay)
{
    OneFrame::Done done;
    CapturingSink reports;
    const PResult loaded = loadAndPlay(m_valid, &done);
    std::string reported;
    for (const ReportedLine& line : reports.m_lines)
        reported += line.text;
    ASSERT_EQ(loaded, PE_OK) << reported;
    const bool animated = GetParam() == Kind::Animation;
    // The grass patch's material and instance, or the skeleton's network.
    EXPECT_EQ(done.m_blocks, animated ? 0u : 1u);
    EXPECT_EQ(done.m_validInstances, animated ? 0u : 1u);
    EXPECT_EQ(done.m_networks, animated ? 1u : 0u);
}

TEST_P(DamagedClusterFrameTest, CutFilesAreRefused)
{
    SilentSink sink;
    std::mt19937 random(11);
    // A texture's chains behind the cluster are read only by a device, which this program does
    // not make: a cut among them is refused or plays.
    const size_t chains = m_layout.endAt();
    for (size_t length = 0; length < m_valid.size(); length += 1 + random() % (m_valid.size() / 40 + 1)) {
        if (length < chains) {
            EXPECT_NE(loadAndPlay(m_valid.substr(0, length)), PE_OK) << "cut at " << length;
        } else {
            loadAndPlay(m_valid.substr(0, length));
        }
    }
}

// Bytes and words anywhere in the file, more densely among the objects and their fixups.
TEST_P(DamagedClusterFrameTest, ChangedBytesAndWordsAreRefusedOrPlay)
{
    SilentSink sink;
    std::mt19937 random(int(GetParam()) + 5);
    const size_t objects = m_layout.objectDataAt();
    const uint32_t extremes[] = {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x00010000u, 0x00000008u};
    for (uint32_t variant = 0; variant < 400; ++variant) {
        const bool inObjects = variant % 4 != 0 && objects + 4 < m_valid.size();
        const size_t from = inObjects ? objects : 0;
        const size_t at = from + random() % (m_valid.size() - from - 3);
        ClusterFile file(m_valid);
        if (variant % 2) {
            file.m_bytes[at] = char(uint8_t(file.m_bytes[at]) ^ uint8_t(1 + random() % 255));
        } else {
            file.setWord(at, extremes[random() % 5]);
        }
        SCOPED_TRACE(testing::Message() << "variant " << variant << " at " << at);
        loadAndPlay(file.m_bytes);
    }
    EXPECT_GT(m_played, 0u);
}

// A member whose stored name, flags or class no longer match the running class is not loaded: the
// object keeps its class's default there.
TEST_P(DamagedClusterFrameTest, DamagedMemberEntriesAreRefusedOrPlay)
{
    SilentSink sink;
    const uint32_t members = m_layout.memberCount();
    for (uint32_t member = 0; member < members; ++member) {
        const size_t entry = m_layout.memberEntryAt(member);
        const size_t name = m_layout.stringsAt() + m_layout.word(entry);
        for (const size_t field : {size_t(0), size_t(16)}) {
            ClusterFile file(m_valid);
            if (field == 0)
                file.m_bytes[name] = char(file.m_bytes[name] ^ 0x20);
            else
                file.setWord(entry + field, file.word(entry + field) ^ 0x2u);
            SCOPED_TRACE(testing::Message() << "member " << file.string(m_layout.word(entry)) << " field " << field);
            loadAndPlay(file.m_bytes);
        }
    }
    for (uint32_t number = 1; number <= m_layout.classCount(); ++number) {
        ClusterFile file(m_valid);
        const size_t name = m_layout.stringsAt() + m_layout.word(m_layout.classEntryAt(number) + 8);
        file.m_bytes[name] = char(file.m_bytes[name] ^ 0x20);
        SCOPED_TRACE(testing::Message() << "class " << m_layout.string(m_layout.word(m_layout.classEntryAt(number) + 8)));
        loadAndPlay(file.m_bytes);
    }
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info)
{
    static constexpr const char* Names[] = {"Level", "Texture", "Effect", "Material", "Mesh", "Animation"};
    return Names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachClusterTheGameLoads, DamagedClusterFrameTest,
                         ::testing::Values(Kind::Level, Kind::Texture, Kind::Effect, Kind::Material, Kind::Mesh,
                                           Kind::Animation),
                         kindName);

} // namespace
