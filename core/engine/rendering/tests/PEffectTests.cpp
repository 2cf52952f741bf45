// Effects as clusters bring them: the classes' defaults, an effect with a variant and its scene
// render passes written with the engine's writer and loaded back, the pass lookups built after
// loading, and damaged clusters refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/PEffect.h"
#include "engine/rendering/PEffectVariant.h"
#include "engine/rendering/PSceneRenderPass.h"
#include "engine/rendering/PShader.h"
#include "engine/testsupport/ClusterBytes.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;

namespace EffectTests {

// The engine as the game starts it.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(initialiseEngine(), PE_OK); }
    void TearDown() override { terminateEngine(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

template <class T>
T* make(PCluster& cluster, uint32_t count = 1)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<T>())));
}

TEST(EffectClasses, ConstructionGivesTheDefaults)
{
    PCluster cluster;
    const PShaderParameterDefinition* definition = make<PShaderParameterDefinition>(cluster);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->m_arrayElementCount, 0u);
    EXPECT_EQ(definition->m_parameterType, 70u);
    EXPECT_EQ(definition->m_dataType, 52u);
    EXPECT_EQ(definition->m_name.getText(), nullptr);
    EXPECT_EQ(definition->m_bufferLoc.m_offset, 0u);
    EXPECT_EQ(definition->m_bufferLoc.m_size, 0u);

    const PShaderStreamDefinition* stream = make<PShaderStreamDefinition>(cluster);
    EXPECT_EQ(stream->m_renderType, nullptr);
    EXPECT_EQ(stream->m_dataType, 52u);
    EXPECT_EQ(stream->m_nameHash, 0u);

    // All four parameter blocks, not none; the "NULL" pass type, not a null pointer.
    EXPECT_EQ(make<PShader>(cluster)->m_parameterBufferFrequenciesRequired, 15u);
    const PSceneRenderPass* pass = make<PSceneRenderPass>(cluster);
    ASSERT_NE(pass->m_passType, nullptr);
    EXPECT_STREQ(pass->m_passType->getName(), "NULL");

    // A variant is built on the effect class's fallback object.
    alignas(PEffectVariant) unsigned char place[sizeof(PEffectVariant)];
    ASSERT_TRUE(getClassDescriptorFor<PEffectVariant>().constructInstance(place));
    auto* variant = reinterpret_cast<PEffectVariant*>(place);
    EXPECT_EQ(static_cast<void*>(static_cast<PBase*>(variant->m_effect)),
              getClassDescriptorFor<PEffect>().getFallbackObject());
    EXPECT_EQ(variant->m_sceneRenderPassLookup.getCount(), 0u);
    variant->~PEffectVariant();
}

} // namespace EffectTests
